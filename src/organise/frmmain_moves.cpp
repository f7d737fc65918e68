// The main window's moves: drag and drop in the tree, the list and onto the
// folder panel's head, and the move-to dialog.
#include "app/frmmain.h"

void TfrmMain::setupMoves() {}
void TfrmMain::m_muiMovetoClick() {}
