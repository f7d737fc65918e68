// The main window's URL item commands: new item and copy address.
#include "app/frmmain.h"

void TfrmMain::m_muiNewURLClick() {}
void TfrmMain::m_pmuiCpAddrClick() {}
