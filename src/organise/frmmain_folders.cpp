// The main window's folder operations: new sub-folder and root folder,
// rename in place, properties and delete.
#include "app/frmmain.h"

void TfrmMain::m_muiNewFolderClick() {}
void TfrmMain::m_muiNewRootClick() {}
void TfrmMain::m_tvFolderEdited(QTreeWidgetItem *, int) {}
void TfrmMain::m_muiPropClick() {}
void TfrmMain::m_muiDeleteClick() {}
