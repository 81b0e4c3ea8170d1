#pragma once
// The last frame the renderer drew, kept so that the engine can tell whether the next one would show the same
// picture: then nothing is drawn or presented (a still screen costs no drawing at all). Texts are kept by value,
// since a DrawList's texts are views valid only for its frame.
#include <string>
#include <vector>

#include "engine/device/DrawList.h"

namespace glamora {

// The content of the picture command list.commands[picture] as a list of its own: its commands, their triangles
// numbered from 0, its texts still viewing the list's (what a renderer keeps in a ShownFrame, to tell whether the
// picture must be drawn again, and draws into it). out is cleared first.
void pictureContent(const DrawList& list, std::size_t picture, DrawList& out);

class ShownFrame {
public:
    // Whether list draws exactly what the kept frame drew (same triangles, textures, clips, texts and styles).
    bool same(const DrawList& list) const;
    void keep(const DrawList& list);
    // Forgets the kept frame, so the next one is drawn whatever it holds (the window lost its pixels).
    void forget() { m_kept = false; }

private:
    DrawList m_list;
    std::vector<std::string> m_texts;  // per command: its text, and its font name below
    std::vector<std::string> m_fonts;
    bool m_kept = false;
};

}  // namespace glamora
