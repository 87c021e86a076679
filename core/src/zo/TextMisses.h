#pragma once
// Strict runs: with KORV_STRICT_TEXTS set to 1 in the environment (or SetRecordMisses(true)),
// every id that TextManager::GetString finds in no table (and draws as its missing-text
// marker) is recorded, under its own lock as loader threads look up texts too. The record
// outlives the text manager, so a program can fail its run on it at the end.

#include "zo/KorvSTL.h"
#include "zo/String.h"

namespace zo {
namespace textmisses {

// On from the start when the environment sets KORV_STRICT_TEXTS=1.
void SetRecordMisses(bool record);
bool IsRecordingMisses();
// Called by the lookup on a miss; records the id while recording is on.
void Record(const String& id);
// The ids missed since recording began (or the last clear), each once, sorted.
korvstl::vector<String> GetMisses();
void ClearMisses();

} // namespace textmisses
} // namespace zo
