#include "WordListRows.h"

// The further advanced words follow the core list in the advanced deck. They join with their
// own list; until then the advanced deck is the core list alone.
std::span<const WordRow> WordLists::extended()
{
    return {};
}
