#pragma once
// The pictures of the folder tree and the item list, by the indexes the
// views use. They need a running QApplication; the icons are made once and
// released when the application ends.

#include <QIcon>
#include <QPixmap>

// Folder tree pictures.
enum TreeImageIndex {
    kRootFolderImage = 0,  // a root folder: folder with a gold star
    kFolderImage = 1,      // a sub-folder
    kOpenFolderImage = 2,  // a sub-folder while its node is selected
};

// Item list pictures.
enum ListImageIndex {
    kItemImage = 0,       // a URL item: a globe
    kFolderRowImage = 1,  // a folder row
};

// One picture each; a null icon for an index out of range.
QIcon TreeImage(int index);
QIcon ListImage(int index);

// The icons that nodes carry. A root node shows image 0 in every state; a
// sub-folder node's icon is image 1 in Normal mode and image 2 in Selected
// mode, so the view shows the open folder while the node is selected.
QIcon RootFolderIcon();
QIcon SubFolderIcon();

// The program's own picture (a root folder with its gold star) drawn for an
// edge of `size` pixels: the about box's logo and the desktop's program icon.
QPixmap ProgramPicture(int size);
