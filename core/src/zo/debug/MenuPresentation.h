#pragma once
// What a debug-menu front end would use to show the registry: how a branch orders its
// children, the item colours and the mark of a branch. The game has no front end, so
// nothing here reads them.

#include "zo/String.h"

#include <cstdint>

namespace zo {
namespace debug {

// How a branch's children are ordered.
struct BasicMenuSorter
{
    BasicMenuSorter(bool sortByName_, bool foldersBeforeActions_)
        : sortByName(sortByName_), foldersBeforeActions(foldersBeforeActions_)
    {
    }

    bool sortByName;
    bool foldersBeforeActions;
};

namespace sorters {

extern const BasicMenuSorter SortByNameWithFoldersBeforeActions;
extern const BasicMenuSorter SortByName;
extern const BasicMenuSorter SortFoldersBeforeActions;
extern const BasicMenuSorter Unsorted;

} // namespace sorters

// Item colours as 0xAARRGGBB.
struct MenuItem
{
    static constexpr uint32_t COLOR_BACKGROUND = 0xC8323232;
    static constexpr uint32_t COLOR_OUTLINE = 0xC8646464;
    static constexpr uint32_t COLOR_TEXT = 0xFFFFFFFF;
    static constexpr uint32_t COLOR_PRESSED_BACKGROUND = 0xFFC8C832;
    static constexpr uint32_t COLOR_PRESSED_OUTLINE = 0xFFFFFF64;
    // Dark on the selection's yellow: a mid grey there (3.4:1) read as an empty row.
    static constexpr uint32_t COLOR_PRESSED_TEXT = 0xFF202020;

    // Shown beside a branch: U+25BA (black right-pointing pointer).
    static const String MENU_ANNOTATION;
};

} // namespace debug
} // namespace zo
