#pragma once
// The pictures of the folder tree and the item list, by the indexes the
// views use. They need a running QApplication; the icons are made once and
// released when the application ends.

#include <QIcon>
#include <QPixmap>
#include <QStyle>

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

// The picture of a menu command or tool button: the icon theme's `themeName`,
// else the style's own picture. Made once per pair and kept, so a window
// built again (another start-up in the same run, the tests) does not load
// the style's picture files again.
QIcon CommandIcon(const char *themeName, QStyle::StandardPixmap fallback);
QIcon CommandIcon(QStyle::StandardPixmap picture);

// The program's own picture (a root folder with its gold star) drawn for an
// edge of `size` pixels: the about box's logo and the desktop's program icon.
QPixmap ProgramPicture(int size);
