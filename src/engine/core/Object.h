#pragma once
// Base of everything in a scene tree (elements and components): a life token that handles watch, so code that
// holds on to an object across a suspension or a callback can tell that it was destroyed.
#include <memory>

namespace glamora {

class Object {
public:
    Object() : m_life(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::weak_ptr<const void> lifeToken() const { return m_life; }

private:
    std::shared_ptr<const void> m_life;
};

// A non-owning reference that reads as null once its object is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* object) : m_object(object), m_life(object ? object->lifeToken() : std::weak_ptr<const void>{}) {}

    T* get() const { return m_life.expired() ? nullptr : m_object; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_object = nullptr;
    std::weak_ptr<const void> m_life;
};

}  // namespace glamora
