// Feeds any byte string to the layout loader as a layout file: it must log and refuse what it cannot build, never
// crash, leak or read outside the layout folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Element.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/EngineComponents.h"

using namespace glamora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerEngineComponents();
    Log::setPrintLevel(LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LayoutLoader loader("/nonexistent/layouts", nullptr, nullptr);
    auto roots = loader.load(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (roots)
        for (auto& root : *roots) (void)root->find("a/b/../c");
    Log::reset();
    return 0;
}
