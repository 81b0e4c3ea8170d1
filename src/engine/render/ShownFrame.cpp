/*
 * Keeps a copy of one DrawList to tell whether a later list differs from it, and cuts the content
 * of one Picture command out into a list of its own. ShownFrame::keep copies the list along with
 * the strings its text commands refer to, and same then compares a new list with that copy, value
 * by value and in order. pictureContent shares no state with the two: it takes the commands that
 * follow the Picture command and renumbers their vertices and indices for the new list.
 */
#include "engine/render/ShownFrame.h"

#include <algorithm>

namespace glamora {

namespace {

// Floats are compared exactly, here and below: the smallest change counts, and a NaN never equals
// itself, so a list holding one counts as changed.
bool sameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool sameVec(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}
bool sameRect(const RectF& a, const RectF& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool sameVertex(const Vertex& a, const Vertex& b) {
    return sameVec(a.position, b.position) && sameColor(a.color, b.color) && sameVec(a.uv, b.uv);
}
bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.font == b.font && a.size == b.size && sameColor(a.color, b.color) && a.hAlign == b.hAlign &&
           a.vAlign == b.vAlign && a.wrap == b.wrap && a.minSize == b.minSize && a.outline == b.outline &&
           sameColor(a.outlineColor, b.outlineColor) && sameVec(a.shadowOffset, b.shadowOffset) &&
           sameColor(a.shadowColor, b.shadowColor);
}
bool sameCommand(const DrawCommand& a, const DrawCommand& b) {
    // The clip counts only when both commands are clipped, as RenderWalk does not fill it in
    // otherwise. A Picture's content is not looked at here: its commands follow in the same list,
    // where same reaches them in turn.
    if (a.kind != b.kind || a.clipped != b.clipped || (a.clipped && !sameRect(a.clip, b.clip))) return false;
    if (a.kind == DrawCommand::Kind::Triangles)
        return a.texture == b.texture && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount;
    if (a.kind == DrawCommand::Kind::Picture)
        return a.picture == b.picture && a.contentCount == b.contentCount && sameRect(a.area, b.area) &&
               sameVec(a.center, b.center) && a.rotation == b.rotation;
    return a.text == b.text && sameStyle(a.style, b.style) && sameVec(a.center, b.center) &&
           sameVec(a.boxSize, b.boxSize) && a.rotation == b.rotation && a.scale == b.scale;
}

}  // namespace

void pictureContent(const DrawList& list, std::size_t picture, DrawList& out) {
    out.clear();
    out.clearColor = {0, 0, 0, 0};
    const std::size_t first = picture + 1;
    // With the picture at 5 and a contentCount of 3, commands 6, 7 and 8 are taken; a count
    // running past the list is cut at its end.
    const std::size_t last = std::min(list.commands.size(), first + list.commands[picture].contentCount);
    for (std::size_t i = first; i < last; ++i) {
        DrawCommand c = list.commands[i];
        if (c.kind == DrawCommand::Kind::Triangles) {
            // The vertices the triangles use, as one run numbered from its first: shared corners stay shared (a
            // renderer tells a plain quad by them). An index past the list's vertices stays past the content's.
            const std::size_t from = std::min<std::size_t>(c.firstIndex, list.indices.size());
            const std::size_t to = std::min<std::size_t>(from + c.indexCount, list.indices.size());
            const auto begin = list.indices.begin() + std::ptrdiff_t(from), end = list.indices.begin() + std::ptrdiff_t(to);
            c.firstIndex = static_cast<std::uint32_t>(out.indices.size());
            c.indexCount = static_cast<std::uint32_t>(to - from);
            if (begin != end) {
                const std::uint32_t low = *std::min_element(begin, end), high = *std::max_element(begin, end);
                // Taken before the insert, so it is where this run starts in out: with 8 vertices
                // there, indices 40 41 42 40 42 43 become 8 9 10 8 10 11.
                const auto base = static_cast<std::uint32_t>(out.vertices.size());
                if (low < list.vertices.size())
                    out.vertices.insert(out.vertices.end(), list.vertices.begin() + low,
                                        list.vertices.begin() + std::min<std::size_t>(std::size_t(high) + 1,
                                                                                      list.vertices.size()));
                for (auto k = begin; k != end; ++k) out.indices.push_back(*k - low + base);
            }
        }
        out.commands.push_back(c);
    }
}

bool ShownFrame::same(const DrawList& list) const {
    // Equal sizes are settled first because the loops below index both lists with the same i.
    if (!m_kept || !sameColor(list.clearColor, m_list.clearColor) || list.commands.size() != m_list.commands.size() ||
        list.indices != m_list.indices || list.vertices.size() != m_list.vertices.size())
        return false;
    for (std::size_t i = 0; i < list.vertices.size(); ++i)
        if (!sameVertex(list.vertices[i], m_list.vertices[i])) return false;
    for (std::size_t i = 0; i < list.commands.size(); ++i)
        if (!sameCommand(list.commands[i], m_list.commands[i])) return false;
    return true;
}

void ShownFrame::keep(const DrawList& list) {
    m_list.vertices = list.vertices;
    m_list.indices = list.indices;
    m_list.commands = list.commands;
    m_list.clearColor = list.clearColor;
    // Resized before the loop takes any view: growing the vectors later could move the strings and
    // leave earlier views dangling.
    m_texts.resize(list.commands.size());
    m_fonts.resize(list.commands.size());
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        DrawCommand& c = m_list.commands[i];
        if (c.kind != DrawCommand::Kind::Text) continue;
        m_texts[i].assign(c.text);
        m_fonts[i].assign(c.style.font);
        // The copied command still views the caller's string, which may change or go before the
        // next comparison, so it is pointed at the copy held here.
        c.text = m_texts[i];
        c.style.font = m_fonts[i];
    }
    m_kept = true;
}

}  // namespace glamora
