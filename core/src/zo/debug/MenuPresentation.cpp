/*
 * Defines the shared child orderings, whose two flags are sort by name and folders first, and the
 * pointer text that marks a branch.
 */
#include "zo/debug/MenuPresentation.h"

namespace zo {
namespace debug {

namespace sorters {

const BasicMenuSorter SortByNameWithFoldersBeforeActions(true, true);
const BasicMenuSorter SortByName(true, false);
const BasicMenuSorter SortFoldersBeforeActions(false, true);
const BasicMenuSorter Unsorted(false, false);

} // namespace sorters

const String MenuItem::MENU_ANNOTATION(u"\u25BA");

} // namespace debug
} // namespace zo
