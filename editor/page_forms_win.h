// The design page's dialogs: its parameters (placement, size, caption, window
// behaviour and background, the page's Caption record) and its window shape
// (elliptic, polygon and round-rectangle parts with their combine modes, and
// the sizing rectangles). Both are made on first use, kept for the run, and
// change the page only on Ok.
#pragma once

class TIPagesIniMemoInterface;
template <class Storage> class TSitePage;
using TISitePage = TSitePage<TIPagesIniMemoInterface>;

// Shows the dialog modally for the page.
void OpenPageParams(TISitePage* page);
void OpenPageRegion(TISitePage* page);
// Frees the dialogs made so far (the editor's end).
void FreePageForms();
