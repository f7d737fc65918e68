#pragma once
// Properties of a selection of the item list that is more than one folder:
// the location of the selected folder and the totals of what is selected.
// Nothing can be changed; both buttons only close it.

#include "organise/frmfolder.h"

class TfrmMix : public FolderPropertiesDialog {
    Q_OBJECT

public:
    TfrmMix(BookViews &views, QWidget *parent);

protected:
    void FormShow() override;
};
