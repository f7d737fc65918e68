<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Atomicfile</name>
    <message>
        <source>the contents could not be made</source>
        <translation>the contents could not be made</translation>
    </message>
    <message>
        <source>: it is a symbolic link</source>
        <translation>: it is a symbolic link</translation>
    </message>
</context>
<context>
    <name>Backup</name>
    <message>
        <source>The backup copy "%1" was not made: %2.</source>
        <translation>The backup copy "%1" was not made: %2.</translation>
    </message>
</context>
<context>
    <name>BookFile</name>
    <message>
        <source>The data file "%1" is in use by another Linkery%2, so it is not opened here: neither would see the other's changes.
Close the other one first.</source>
        <translation>The data file "%1" is in use by another Linkery%2, so it is not opened here: neither would see the other's changes.
Close the other one first.</translation>
    </message>
    <message>
        <source>The data file "%1" is read-only, so its book cannot be changed here. Nothing changed.</source>
        <translation>The data file "%1" is read-only, so its book cannot be changed here. Nothing changed.</translation>
    </message>
    <message>
        <source>the book was closed</source>
        <translation>the book was closed</translation>
    </message>
    <message>
        <source>the data file "%1" could not be read, so nothing is written to it</source>
        <translation>the data file "%1" could not be read, so nothing is written to it</translation>
    </message>
    <message>
        <source>the book is not open</source>
        <translation>the book is not open</translation>
    </message>
    <message>
        <source>the data file "%1" cannot be written now</source>
        <translation>the data file "%1" cannot be written now</translation>
    </message>
    <message>
        <source>The data file "%1" could not be read, so Linkery has left it untouched.
Save the bookmarks of this session to another file?
(No discards them.)</source>
        <translation>The data file "%1" could not be read, so Linkery has left it untouched.
Save the bookmarks of this session to another file?
(No discards them.)</translation>
    </message>
    <message>
        <source>保存数据文件</source>
        <translation>Save the data file</translation>
    </message>
    <message>
        <source>Linkery 文件 (*.lkb *.LKB)</source>
        <translation>Linkery files (*.lkb *.LKB)</translation>
    </message>
    <message>
        <source>the bookmarks of this session could not be saved anywhere:
</source>
        <translation>the bookmarks of this session could not be saved anywhere:
</translation>
    </message>
    <message>
        <source>the bookmarks of this session were saved to %1</source>
        <translation>the bookmarks of this session were saved to %1</translation>
    </message>
    <message>
        <source>The data file "%1" was made read-only, so Linkery no longer saves over it. The changes stay in this window: 另存为... writes them to another file.</source>
        <translation>The data file "%1" was made read-only, so Linkery no longer saves over it. The changes stay in this window: Save as... writes them to another file.</translation>
    </message>
    <message>
        <source>Another program replaced the data file "%1", and what it wrote could not be kept as a version (%2), so it was not written over.</source>
        <translation>Another program replaced the data file "%1", and what it wrote could not be kept as a version (%2), so it was not written over.</translation>
    </message>
    <message>
        <source>The data file "%1" is read-only, so the changes of this session are not in it.
Save the bookmarks to another file?
(No discards the changes.)</source>
        <translation>The data file "%1" is read-only, so the changes of this session are not in it.
Save the bookmarks to another file?
(No discards the changes.)</translation>
    </message>
    <message>
        <source>The data file "%1" is in use by another Linkery%2, so it is not written here.</source>
        <translation>The data file "%1" is in use by another Linkery%2, so it is not written here.</translation>
    </message>
    <message>
        <source>The data file "%1" is read-only.</source>
        <translation>The data file "%1" is read-only.</translation>
    </message>
</context>
<context>
    <name>Bookedits</name>
    <message>
        <source>删除 %1 个项目</source>
        <translation>Delete %1 items</translation>
    </message>
    <message>
        <source>请首先创建一个文件夹。</source>
        <translation>Create a folder first.</translation>
    </message>
    <message>
        <source>there is no folder to hold it</source>
        <translation>there is no folder to hold it</translation>
    </message>
    <message>
        <source>标题或地址不能为空！</source>
        <translation>The title and the address must not be empty.</translation>
    </message>
    <message>
        <source>the title and the address must not be empty</source>
        <translation>the title and the address must not be empty</translation>
    </message>
    <message>
        <source>标题最长 %1 个字符，网址 %2 个，备注 %3 个。</source>
        <translation>A title holds up to %1 characters, an address %2, a remark %3.</translation>
    </message>
    <message>
        <source>too long: a title holds up to %1 characters, an address %2, a remark %3</source>
        <translation>too long: a title holds up to %1 characters, an address %2, a remark %3</translation>
    </message>
    <message>
        <source>文字中有数据文件的代码页 (%1) 无法保存的字符。</source>
        <translation>The text holds characters the data file's code page (%1) cannot keep.</translation>
    </message>
    <message>
        <source>the text holds characters that the book's code page (%1) cannot keep</source>
        <translation>the text holds characters that the book's code page (%1) cannot keep</translation>
    </message>
    <message>
        <source>标题存在！</source>
        <translation>The folder already holds something of that title.</translation>
    </message>
    <message>
        <source>the folder already holds something of that title</source>
        <translation>the folder already holds something of that title</translation>
    </message>
    <message>
        <source>新建网址 %1</source>
        <translation>New URL %1</translation>
    </message>
    <message>
        <source>修改网址 %1</source>
        <translation>Edit URL %1</translation>
    </message>
    <message>
        <source>Folders cannot nest more than %1 levels deep; nothing changed.</source>
        <translation>Folders cannot nest more than %1 levels deep; nothing changed.</translation>
    </message>
    <message>
        <source>新建文件夹 %1</source>
        <translation>New folder %1</translation>
    </message>
    <message>
        <source>重命名 %1 为 %2</source>
        <translation>Rename %1 to %2</translation>
    </message>
    <message>
        <source>删除文件夹 %1</source>
        <translation>Delete folder %1</translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation>Delete %1</translation>
    </message>
    <message>
        <source>移到 %1</source>
        <translation>Move to %1</translation>
    </message>
    <message>
        <source>移到顶层</source>
        <translation>Move to the top level</translation>
    </message>
    <message>
        <source>导入 %1</source>
        <translation>Import %1</translation>
    </message>
    <message>
        <source>根目录 %1 已经存在。</source>
        <translation>The root folder %1 exists already.</translation>
    </message>
    <message>
        <source>删除密码</source>
        <translation>Remove the password</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set the password</translation>
    </message>
    <message>
        <source>确定要删除文件夹“%1”及其中的全部内容吗？</source>
        <translation>Delete the folder "%1" and everything in it?</translation>
    </message>
    <message>
        <source>确定要删除“%1”吗？</source>
        <translation>Delete "%1"?</translation>
    </message>
</context>
<context>
    <name>BrowserList</name>
    <message>
        <source>默认浏览器 (xdg-open)</source>
        <translation>Default browser (xdg-open)</translation>
    </message>
    <message>
        <source>默认浏览器 (x-www-browser)</source>
        <translation>Default browser (x-www-browser)</translation>
    </message>
    <message>
        <source>默认浏览器 (sensible-browser)</source>
        <translation>Default browser (sensible-browser)</translation>
    </message>
</context>
<context>
    <name>BrowserMenu</name>
    <message>
        <source>自定义...</source>
        <translation>Customise...</translation>
    </message>
    <message>
        <source>无法写入 </source>
        <translation>Cannot write </translation>
    </message>
    <message>
        <source>打开浏览器失败。</source>
        <translation>The browser could not be started.</translation>
    </message>
</context>
<context>
    <name>Browsers</name>
    <message>
        <source>默认浏览器</source>
        <translation>Default browser</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开浏览器失败。</source>
        <translation>The browser could not be started.</translation>
    </message>
</context>
<context>
    <name>Chromium</name>
    <message>
        <source>it holds no bookmark roots</source>
        <translation>it holds no bookmark roots</translation>
    </message>
    <message>
        <source>The file "%1" is not a Chromium bookmark file: %2.</source>
        <translation>The file "%1" is not a Chromium bookmark file: %2.</translation>
    </message>
</context>
<context>
    <name>CliHandOver</name>
    <message>
        <source>linkery-cli: Linkery could not read the data file "%1" and keeps it untouched; nothing changed
</source>
        <translation>linkery-cli: Linkery could not read the data file "%1" and keeps it untouched; nothing changed
</translation>
    </message>
    <message>
        <source>linkery-cli: the data file "%1" is read-only; nothing changed
</source>
        <translation>linkery-cli: the data file "%1" is read-only; nothing changed
</translation>
    </message>
    <message>
        <source>linkery-cli: the open Linkery window keeps the book's texts in the code page %1, not %2 (--codepage); nothing changed
</source>
        <translation>linkery-cli: the open Linkery window keeps the book's texts in the code page %1, not %2 (--codepage); nothing changed
</translation>
    </message>
    <message>
        <source>linkery-cli: the change was made in the open Linkery window, which could not save it: %1. It tries again at its next change and when it closes.
</source>
        <translation>linkery-cli: the change was made in the open Linkery window, which could not save it: %1. It tries again at its next change and when it closes.
</translation>
    </message>
</context>
<context>
    <name>CmdRestore</name>
    <message>
        <source>恢复 %1 的版本</source>
        <translation>Restore the version of %1</translation>
    </message>
</context>
<context>
    <name>DataFileLock</name>
    <message>
        <source>process %1</source>
        <translation>process %1</translation>
    </message>
    <message>
        <source>process %1 on %2</source>
        <translation>process %1 on %2</translation>
    </message>
</context>
<context>
    <name>Datafile</name>
    <message>
        <source>The data file "%1" cannot be read: %2.</source>
        <translation>The data file "%1" cannot be read: %2.</translation>
    </message>
    <message>
        <source>it is damaged near byte %1</source>
        <translation>it is damaged near byte %1</translation>
    </message>
    <message>
        <source>it is not a Linkery data file</source>
        <translation>it is not a Linkery data file</translation>
    </message>
    <message>
        <source>its format version %1 is not supported</source>
        <translation>its format version %1 is not supported</translation>
    </message>
    <message>
        <source>it was written in a newer format that is not supported</source>
        <translation>it was written in a newer format that is not supported</translation>
    </message>
    <message>
        <source>there are bytes after the end of the book, from byte %1</source>
        <translation>there are bytes after the end of the book, from byte %1</translation>
    </message>
    <message>
        <source>there is not enough memory to read it</source>
        <translation>there is not enough memory to read it</translation>
    </message>
    <message>
        <source>The data file "%1" cannot be opened: %2.</source>
        <translation>The data file "%1" cannot be opened: %2.</translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation>it became shorter while it was read</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>it is empty</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>it is larger than %1 MB</translation>
    </message>
    <message>
        <source>The data file "%1" cannot be written: %2.</source>
        <translation>The data file "%1" cannot be written: %2.</translation>
    </message>
</context>
<context>
    <name>Dialogbuttons</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>EmptyBookHint</name>
    <message>
        <source>还没有文件夹。新建一个文件夹（F8），或者导入浏览器的书签（文件 → 导入）。</source>
        <translation>No folders yet. Make a folder (F8), or import your browser's bookmarks (File → Import).</translation>
    </message>
    <message>
        <source>新建文件夹</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>导入...</source>
        <translation>Import...</translation>
    </message>
</context>
<context>
    <name>Exchanger</name>
    <message>
        <source>导入...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>导出...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>文件中没有书签：%1 已作为空文件夹导入</source>
        <translation>The file holds no bookmark: %1 was imported as an empty folder</translation>
    </message>
    <message>
        <source>已导入 %1 个书签、%2 个文件夹到 %3</source>
        <translation>Imported %1 bookmarks and %2 folders into %3</translation>
    </message>
    <message>
        <source>已导出 %1 个书签、%2 个文件夹到 %3</source>
        <translation>Exported %1 bookmarks and %2 folders to %3</translation>
    </message>
    <message>
        <source>无法打开文件夹 %1</source>
        <translation>The folder %1 could not be opened</translation>
    </message>
</context>
<context>
    <name>Exportbook</name>
    <message>
        <source>it is a symbolic link, and an export writes nothing through links</source>
        <translation>it is a symbolic link, and an export writes nothing through links</translation>
    </message>
    <message>
        <source>无法写入 </source>
        <translation>Cannot write </translation>
    </message>
    <message>
        <source>无法创建文件"%1".%2</source>
        <translation>Cannot create the file "%1".%2</translation>
    </message>
</context>
<context>
    <name>Favorites</name>
    <message>
        <source>From Internet Explorer</source>
        <translation>From favorites</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>it does not exist</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>it is not a folder</translation>
    </message>
    <message>
        <source>you have no permission to read it</source>
        <translation>you have no permission to read it</translation>
    </message>
    <message>
        <source>its path cannot be resolved</source>
        <translation>its path cannot be resolved</translation>
    </message>
    <message>
        <source>The folder "%1" cannot be read: %2.</source>
        <translation>The folder "%1" cannot be read: %2.</translation>
    </message>
</context>
<context>
    <name>Filedialog</name>
    <message>
        <source>SHGetFolderPath failed !</source>
        <translation>The folder could not be found.</translation>
    </message>
</context>
<context>
    <name>Finder</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>搜索结果</source>
        <translation>Search results</translation>
    </message>
    <message>
        <source>搜索重复的网址</source>
        <translation>Find duplicate addresses</translation>
    </message>
    <message>
        <source>检查失效链接</source>
        <translation>Check for dead links</translation>
    </message>
    <message numerus="yes">
        <source>找到 %n 个</source>
        <translation><numerusform>%n found</numerusform><numerusform>%n found</numerusform></translation>
    </message>
    <message>
        <source>搜索中 ...</source>
        <translation>Searching ...</translation>
    </message>
    <message>
        <source>搜索中...</source>
        <translation>Searching...</translation>
    </message>
    <message>
        <source>检查链接</source>
        <translation>Link check</translation>
    </message>
    <message>
        <source>检查链接中 %1/%2 ...</source>
        <translation>Checking links %1/%2 ...</translation>
    </message>
    <message>
        <source>失效：</source>
        <translation>Dead: </translation>
    </message>
    <message>
        <source>检查链接：%1 个失效，%2 个已转移</source>
        <translation>Link check: %1 dead, %2 moved</translation>
    </message>
    <message>
        <source>（没有一个服务器答复，网络可能不通：请先检查网络连接，再删除这些网址）</source>
        <translation> (no server answered at all; the network may be down: check the connection before deleting these addresses)</translation>
    </message>
    <message>
        <source>链接检查已停止：已检查 %1/%2 个网址，%3 个失效，%4 个已转移</source>
        <translation>Link check stopped: %1/%2 addresses checked, %3 dead, %4 moved</translation>
    </message>
    <message>
        <source>链接检查完成：%1 个网址，%2 个失效，%3 个已转移</source>
        <translation>Link check finished: %1 addresses, %2 dead, %3 moved</translation>
    </message>
    <message>
        <source>这一项已不在书中</source>
        <translation>This item is no longer in the book</translation>
    </message>
    <message>
        <source>采用新地址</source>
        <translation>Use the new address</translation>
    </message>
    <message numerus="yes">
        <source>%n 个网址已改为新地址</source>
        <translation><numerusform>%n address changed to its new address</numerusform><numerusform>%n addresses changed to their new addresses</numerusform></translation>
    </message>
    <message>
        <source>Are you sure to delete the selected item(s) ?</source>
        <translation>Delete the selected items?</translation>
    </message>
    <message>
        <source>这台电脑似乎没有连上网络，检查已停止；没有网址因此被判为失效。</source>
        <translation>This computer seems to be offline: the check stopped, and no address was called dead for that.</translation>
    </message>
    <message>
        <source>检查链接：</source>
        <translation>Link check: </translation>
    </message>
    <message>
        <source>网页内容</source>
        <translation>Page content</translation>
    </message>
    <message>
        <source>服务器答复 </source>
        <translation>the server answered </translation>
    </message>
    <message numerus="yes">
        <source>Are you sure to delete the selected %n item(s) ?</source>
        <translation><numerusform>Delete the selected item?</numerusform><numerusform>Delete the selected %n items?</numerusform></translation>
    </message>
</context>
<context>
    <name>Firefox</name>
    <message>
        <source>From Mozilla Firefox</source>
        <translation>From Firefox</translation>
    </message>
    <message>
        <source>The Firefox database is locked (database is locked): Firefox or another program is using it.
Please close Firefox and try again.</source>
        <translation>The Firefox database is locked (database is locked): Firefox or another program is using it.
Please close Firefox and try again.</translation>
    </message>
    <message>
        <source>Can't open database!

%1: %2</source>
        <translation>Cannot open the database.

%1: %2</translation>
    </message>
    <message>
        <source>SQL error: %1

%2.</source>
        <translation>SQL error: %1

%2.</translation>
    </message>
    <message>
        <source>%1: it holds more than %2 entries, more than Linkery reads.</source>
        <translation>%1: it holds more than %2 entries, more than Linkery reads.</translation>
    </message>
    <message>
        <source>%1: %2 is not a table.</source>
        <translation>%1: %2 is not a table.</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>it shrank while being read</source>
        <translation>it shrank while being read</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>No such file</source>
        <translation>No such file</translation>
    </message>
</context>
<context>
    <name>FirefoxBackup</name>
    <message>
        <source>From Firefox backup %1</source>
        <translation>From Firefox backup %1</translation>
    </message>
    <message>
        <source>it holds no Firefox bookmark tree</source>
        <translation>it holds no Firefox bookmark tree</translation>
    </message>
    <message>
        <source>it does not start as a Firefox LZ4 file does</source>
        <translation>it does not start as a Firefox LZ4 file does</translation>
    </message>
    <message>
        <source>it would unpack to more than %1 MB</source>
        <translation>it would unpack to more than %1 MB</translation>
    </message>
    <message>
        <source>its header gives a wrong size; the file is damaged</source>
        <translation>its header gives a wrong size; the file is damaged</translation>
    </message>
    <message>
        <source>its LZ4 data is damaged</source>
        <translation>its LZ4 data is damaged</translation>
    </message>
    <message>
        <source>The file "%1" is not a Firefox bookmark backup: %2.</source>
        <translation>The file "%1" is not a Firefox bookmark backup: %2.</translation>
    </message>
</context>
<context>
    <name>FloccusXbel</name>
    <message>
        <source>its folders nest deeper than %1 levels</source>
        <translation>its folders nest deeper than %1 levels</translation>
    </message>
</context>
<context>
    <name>FolderPropertiesDialog</name>
    <message>
        <source>名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>位置:</source>
        <translation>Location:</translation>
    </message>
    <message>
        <source>包含:</source>
        <translation>Contains:</translation>
    </message>
</context>
<context>
    <name>Folderrules</name>
    <message>
        <source>Name cannot contain any of following characters:
</source>
        <translation>A name cannot contain any of these characters:
</translation>
    </message>
    <message>
        <source>The name is too long!</source>
        <translation>The name is too long.</translation>
    </message>
    <message>
        <source>The name has existed!</source>
        <translation>The name exists already.</translation>
    </message>
    <message>
        <source>NewFolder%1</source>
        <translation>New folder %1</translation>
    </message>
</context>
<context>
    <name>Folderviews</name>
    <message numerus="yes">
        <source>%n 个项目</source>
        <translation><numerusform>%n item</numerusform><numerusform>%n items</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n 个项目选择</source>
        <translation><numerusform>%n item selected</numerusform><numerusform>%n items selected</numerusform></translation>
    </message>
</context>
<context>
    <name>Frmimport</name>
    <message>
        <source>The file does not exist!</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>Folder name - "%1" has existed!</source>
        <translation>A root folder named "%1" exists already.</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>打开帮助文件失败！</source>
        <translation>The manual could not be opened.</translation>
    </message>
    <message>
        <source>没有能显示帮助的浏览器。帮助文件在：</source>
        <translation>No browser could show the manual. Its file is here:</translation>
    </message>
</context>
<context>
    <name>HelpCommands</name>
    <message>
        <source>内容</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>%1: the folder cannot be made</source>
        <translation>%1: the folder cannot be made</translation>
    </message>
</context>
<context>
    <name>Import</name>
    <message>
        <source>bookmark HTML file</source>
        <translation>bookmark HTML file</translation>
    </message>
    <message>
        <source>The file "%1" is not a %2: nothing in it is of that format.</source>
        <translation>The file "%1" is not a %2: nothing in it is of that format.</translation>
    </message>
</context>
<context>
    <name>ImportTree</name>
    <message>
        <source>From %1</source>
        <translation>From %1</translation>
    </message>
    <message>
        <source>Folders nested more than %1 levels deep were not imported</source>
        <translation>Folders nested more than %1 levels deep were not imported</translation>
    </message>
    <message>
        <source>; their bookmarks are in the deepest folder above them.</source>
        <translation>; their bookmarks are in the deepest folder above them.</translation>
    </message>
    <message>
        <source>1 text was longer than Linkery keeps and was cut</source>
        <translation>1 text was longer than Linkery keeps and was cut</translation>
    </message>
    <message>
        <source>%1 texts were longer than Linkery keeps and were cut</source>
        <translation>%1 texts were longer than Linkery keeps and were cut</translation>
    </message>
    <message>
        <source>: titles and folder names to %1 characters, addresses to %2, remarks to %3.</source>
        <translation>: titles and folder names to %1 characters, addresses to %2, remarks to %3.</translation>
    </message>
    <message>
        <source>The file "%1" cannot be read: %2.</source>
        <translation>The file "%1" cannot be read: %2.</translation>
    </message>
    <message>
        <source>%1 texts hold characters that the code page %2 cannot keep; they would be stored with '?' in their place.</source>
        <translation>%1 texts hold characters that the code page %2 cannot keep; they would be stored with '?' in their place.</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>: the name or value cannot be stored in an INI file</source>
        <translation>: the name or value cannot be stored in an INI file</translation>
    </message>
    <message>
        <source>: it cannot be read</source>
        <translation>: it cannot be read</translation>
    </message>
</context>
<context>
    <name>Jsonbookmarks</name>
    <message>
        <source>%1 at byte %2</source>
        <translation>%1 at byte %2</translation>
    </message>
    <message>
        <source>it holds no JSON object</source>
        <translation>it holds no JSON object</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>it is larger than %1 MB</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>语言将在下次启动 Linkery 时更改。</source>
        <translation>The language changes at the next start of Linkery.</translation>
    </message>
</context>
<context>
    <name>LinkCheck</name>
    <message>
        <source>not checked</source>
        <translation>not checked</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>not a web address, not checked</source>
        <translation>not a web address, not checked</translation>
    </message>
    <message>
        <source>moved permanently to %1</source>
        <translation>moved permanently to %1</translation>
    </message>
    <message>
        <source>redirected to %1</source>
        <translation>redirected to %1</translation>
    </message>
    <message>
        <source> at %1</source>
        <translation> at %1</translation>
    </message>
</context>
<context>
    <name>LinkChecker</name>
    <message>
        <source>this system offers no TLS</source>
        <translation>this system offers no TLS</translation>
    </message>
    <message>
        <source>the server's answer is not HTTP</source>
        <translation>the server's answer is not HTTP</translation>
    </message>
    <message>
        <source>the header of the server's answer is longer than %1 KB</source>
        <translation>the header of the server's answer is longer than %1 KB</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Linkery is already running but does not answer. Wait until it does, or end it, and start Linkery again.</source>
        <translation>Linkery is already running but does not answer. Wait until it does, or end it, and start Linkery again.</translation>
    </message>
    <message>
        <source>Linkery runs without its hand-over: %1, and it uses no folder that others can write instead. linkery-cli cannot reach this window (it refuses to change the open book), and another start opens a window of its own.</source>
        <translation>Linkery runs without its hand-over: %1, and it uses no folder that others can write instead. linkery-cli cannot reach this window (it refuses to change the open book), and another start opens a window of its own.</translation>
    </message>
    <message>
        <source>Usage: linkery [--help | --version | linkery://add?url=ADDRESS[&amp;title=TITLE][&amp;remark=REMARK]]

Opens the Linkery window; a Linkery already running is brought to the front.
A linkery:// address opens the new bookmark dialog filled with its fields.

  -h, --help   show this help and end
  --version    show the version and end

linkery-cli works on the bookmarks from a terminal (linkery-cli --help).
</source>
        <translation>Usage: linkery [--help | --version | linkery://add?url=ADDRESS[&amp;title=TITLE][&amp;remark=REMARK]]

Opens the Linkery window; a Linkery already running is brought to the front.
A linkery:// address opens the new bookmark dialog filled with its fields.

  -h, --help   show this help and end
  --version    show the version and end

linkery-cli works on the bookmarks from a terminal (linkery-cli --help).
</translation>
    </message>
</context>
<context>
    <name>Mergefile</name>
    <message>
        <source>The data file "%1" cannot be read: it does not exist.</source>
        <translation>The data file "%1" cannot be read: it does not exist.</translation>
    </message>
    <message>
        <source>The data file "%1" cannot be merged: its folders nest %2 levels deep, and below the import folder there is room for %3.</source>
        <translation>The data file "%1" cannot be merged: its folders nest %2 levels deep, and below the import folder there is room for %3.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
</context>
<context>
    <name>Moverules</name>
    <message>
        <source>Can not move to this folder!</source>
        <translation>Cannot move to this folder.</translation>
    </message>
    <message>
        <source>Can not move '%1', same folder!</source>
        <translation>Cannot move "%1": it is in that folder already.</translation>
    </message>
    <message>
        <source>The name has existed, can not move!</source>
        <translation>That name exists there already; nothing moved.</translation>
    </message>
</context>
<context>
    <name>Netrc</name>
    <message>
        <source>%1 is not used: %2</source>
        <translation>%1 is not used: %2</translation>
    </message>
    <message>
        <source>%1 is not used: it must be yours alone (chmod 600 %1)</source>
        <translation>%1 is not used: it must be yours alone (chmod 600 %1)</translation>
    </message>
</context>
<context>
    <name>Organiser</name>
    <message>
        <source>+ 网址...</source>
        <translation>+ URL...</translation>
    </message>
    <message>
        <source>+ 子目录</source>
        <translation>+ Sub-folder</translation>
    </message>
    <message>
        <source>+ 根目录</source>
        <translation>+ Root folder</translation>
    </message>
    <message>
        <source>移到...</source>
        <translation>Move to...</translation>
    </message>
    <message>
        <source>+ 网址</source>
        <translation>+ URL</translation>
    </message>
    <message>
        <source>移到</source>
        <translation>Move to</translation>
    </message>
    <message>
        <source>创建新网址项目</source>
        <translation>Create a new URL item</translation>
    </message>
    <message>
        <source>创建一个子目录</source>
        <translation>Create a sub-folder</translation>
    </message>
    <message>
        <source>创建一个根目录</source>
        <translation>Create a root folder</translation>
    </message>
    <message>
        <source>+子目录</source>
        <translation>+ Sub-folder</translation>
    </message>
    <message>
        <source>+根目录</source>
        <translation>+ Root folder</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>属性...</source>
        <translation>Properties...</translation>
    </message>
    <message>
        <source>+ 目录</source>
        <translation>+ Sub-folder</translation>
    </message>
    <message>
        <source>复制地址</source>
        <translation>Copy address</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected category and all its contents ?</source>
        <translation>Delete the selected folder and everything in it?</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected item(s) ?</source>
        <translation>Delete the selected items?</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>PageAddress</name>
    <message>
        <source>not a linkery: address</source>
        <translation>not a linkery: address</translation>
    </message>
    <message>
        <source>the linkery: address is too long</source>
        <translation>the linkery: address is too long</translation>
    </message>
    <message>
        <source>the linkery: address names no action (linkery://add?url=...)</source>
        <translation>the linkery: address names no action (linkery://add?url=...)</translation>
    </message>
    <message>
        <source>unknown action "%1" in the linkery: address (only "add" is known)</source>
        <translation>unknown action "%1" in the linkery: address (only "add" is known)</translation>
    </message>
    <message>
        <source>the linkery: address is malformed: "%1" is no percent-escape</source>
        <translation>the linkery: address is malformed: "%1" is no percent-escape</translation>
    </message>
    <message>
        <source>the linkery: address is malformed: %1 is given more than once</source>
        <translation>the linkery: address is malformed: %1 is given more than once</translation>
    </message>
    <message>
        <source>the linkery: address is malformed: %1 is no UTF-8 text</source>
        <translation>the linkery: address is malformed: %1 is no UTF-8 text</translation>
    </message>
    <message>
        <source>the linkery: address gives no page address (url=...)</source>
        <translation>the linkery: address gives no page address (url=...)</translation>
    </message>
    <message>
        <source>"%1" is not a valid web address</source>
        <translation>"%1" is not a valid web address</translation>
    </message>
    <message>
        <source>only http:, https: and ftp: addresses can be added, not "%1:"</source>
        <translation>only http:, https: and ftp: addresses can be added, not "%1:"</translation>
    </message>
    <message>
        <source>the address has %1 characters; an item's address holds at most %2</source>
        <translation>the address has %1 characters; an item's address holds at most %2</translation>
    </message>
    <message>
        <source>The title was longer than %1 characters and was cut.</source>
        <translation>The title was longer than %1 characters and was cut.</translation>
    </message>
    <message>
        <source>The remark was longer than %1 characters and was cut.</source>
        <translation>The remark was longer than %1 characters and was cut.</translation>
    </message>
</context>
<context>
    <name>PageKeeper</name>
    <message>
        <source>网页副本无法打开：%1</source>
        <translation>The page copies cannot be opened: %1</translation>
    </message>
    <message>
        <source>打开网页副本</source>
        <translation>Open page copy</translation>
    </message>
    <message>
        <source>保存网页副本</source>
        <translation>Save page copy</translation>
    </message>
    <message>
        <source>网页副本...</source>
        <translation>Page copies...</translation>
    </message>
    <message>
        <source>保存网页副本 %1 / %2
%3</source>
        <translation>Saving page copies %1 / %2
%3</translation>
    </message>
    <message>
        <source>已保存 %1 个网页副本，%2 个失败</source>
        <translation>Saved %1 page copies, %2 failed</translation>
    </message>
    <message>
        <source>已停止：</source>
        <translation>Stopped: </translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>这个网页还没有副本。</source>
        <translation>This page has no copy yet.</translation>
    </message>
    <message>
        <source>网页副本无法写出：%1</source>
        <translation>The page copy cannot be written out: %1</translation>
    </message>
</context>
<context>
    <name>Pagehandover</name>
    <message>
        <source>Linkery: already running; </source>
        <translation>Linkery: already running; </translation>
    </message>
    <message>
        <source> in %1</source>
        <translation> in %1</translation>
    </message>
    <message>
        <source>the page was handed over: 新网址 opened there for "%1" &lt;%2&gt;%3, waiting for 确定</source>
        <translation>the page was handed over: New URL opened there for "%1" &lt;%2&gt;%3, waiting for OK</translation>
    </message>
    <message>
        <source>the page was handed over: 新网址 opens there once its window is up</source>
        <translation>the page was handed over: New URL opens there once its window is up</translation>
    </message>
    <message>
        <source>the page was handed over and refused: %1</source>
        <translation>the page was handed over and refused: %1</translation>
    </message>
    <message>
        <source>it is waiting for an answer in one of its windows and did not take the page; answer it and try again</source>
        <translation>it is waiting for an answer in one of its windows and did not take the page; answer it and try again</translation>
    </message>
    <message>
        <source>it did not take the page</source>
        <translation>it did not take the page</translation>
    </message>
</context>
<context>
    <name>Regularfile</name>
    <message>
        <source>it is a folder</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>it is larger than %1 MB</translation>
    </message>
</context>
<context>
    <name>Resultlist</name>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>检查结果</source>
        <translation>Check result</translation>
    </message>
</context>
<context>
    <name>ResultsPane</name>
    <message>
        <source>搜索结果</source>
        <translation>Search results</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>停止检查链接</source>
        <translation>Stop the link check</translation>
    </message>
    <message>
        <source>没有找到</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>转到文件夹</source>
        <translation>Go to folder</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>采用新地址</source>
        <translation>Use the new address</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>已检查 %1/%2</source>
        <translation>Checked %1/%2</translation>
    </message>
</context>
<context>
    <name>SealedFile</name>
    <message>
        <source>这个文件没有加密。</source>
        <translation>This file is not encrypted.</translation>
    </message>
    <message>
        <source>这个加密文件是更新版本的 Linkery 写的，这个版本打不开它。</source>
        <translation>This encrypted file was written by a newer version of Linkery; this version cannot open it.</translation>
    </message>
    <message>
        <source>这个加密文件不完整（被截断了），无法打开。</source>
        <translation>This encrypted file is incomplete (cut short) and cannot be opened.</translation>
    </message>
    <message>
        <source>这个加密文件的文件头已损坏，无法打开。</source>
        <translation>The header of this encrypted file is damaged; it cannot be opened.</translation>
    </message>
    <message>
        <source>密码不对。</source>
        <translation>Wrong password.</translation>
    </message>
    <message>
        <source>这个加密文件的内容已损坏或被改动过，无法打开。</source>
        <translation>The contents of this encrypted file are damaged or were changed; it cannot be opened.</translation>
    </message>
    <message>
        <source>无法解密：系统无法提供所需的内存。</source>
        <translation>Cannot decrypt: the system could not give the memory needed.</translation>
    </message>
</context>
<context>
    <name>SearchPanel</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找文本:</source>
        <translation>Find text:</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remark</translation>
    </message>
    <message>
        <source>网页内容</source>
        <translation>Page content</translation>
    </message>
</context>
<context>
    <name>Searchpanel</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>无法写入 </source>
        <translation>Cannot write </translation>
    </message>
</context>
<context>
    <name>SyncEngine</name>
    <message>
        <source>服务器文件的地址不完整（例如 https://服务器/remote.php/dav/files/用户/bookmarks.xbel）。</source>
        <translation>The server file's address is incomplete (for example https://server/remote.php/dav/files/user/bookmarks.xbel).</translation>
    </message>
    <message>
        <source>地址不是 HTTPS。要使用不加密的服务器，请在同步设置中允许。</source>
        <translation>The address is not HTTPS. To use a server without encryption, allow it in the sync settings.</translation>
    </message>
    <message>
        <source>只能用 HTTPS 地址同步。</source>
        <translation>Only HTTPS addresses can be synced.</translation>
    </message>
    <message>
        <source>同步已停止。</source>
        <translation>Sync stopped.</translation>
    </message>
    <message>
        <source>服务器上的书签文件正由另一个程序同步，稍后再试。</source>
        <translation>Another program is syncing the bookmark file on the server; try again later.</translation>
    </message>
    <message>
        <source>本机的书签 %1 个（共 %2 个）</source>
        <translation>%1 of the %2 bookmarks here</translation>
    </message>
    <message>
        <source>服务器上的书签 %1 个（共 %2 个）</source>
        <translation>%1 of the server's %2 bookmarks</translation>
    </message>
    <message>
        <source>和</source>
        <translation> and </translation>
    </message>
    <message>
        <source>服务器上的文件一直在被修改，稍后再试。</source>
        <translation>The file on the server keeps changing; try again later.</translation>
    </message>
    <message>
        <source>无法保存历史版本（%1）。</source>
        <translation>The earlier version could not be kept (%1).</translation>
    </message>
    <message>
        <source>无法保存数据文件（%1）。</source>
        <translation>The data file could not be saved (%1).</translation>
    </message>
    <message>
        <source>同步完成，没有更改。</source>
        <translation>Sync finished, nothing changed.</translation>
    </message>
    <message>
        <source>同步完成：本机 %1 处更改，服务器 %2 处更改。</source>
        <translation>Sync finished: %1 changes here, %2 on the server.</translation>
    </message>
    <message>
        <source>无法写入同步记录：%1</source>
        <translation> The sync record could not be written: %1</translation>
    </message>
    <message>
        <source>与服务器的连接中断了。</source>
        <translation>The connection to the server broke off.</translation>
    </message>
    <message>
        <source>服务器没有及时回答。</source>
        <translation>The server did not answer in time.</translation>
    </message>
    <message>
        <source>无法连接服务器（%1）。</source>
        <translation>Cannot connect to the server (%1).</translation>
    </message>
    <message>
        <source>服务器不接受用户名或密码（401）。</source>
        <translation>The server does not accept the user name or password (401).</translation>
    </message>
    <message>
        <source>服务器不允许访问这个文件（403）。</source>
        <translation>The server does not allow access to this file (403).</translation>
    </message>
    <message>
        <source>服务器上没有这个文件夹（%1）。</source>
        <translation>The server has no such folder (%1).</translation>
    </message>
    <message>
        <source>服务器上没有这个地址（%1）。</source>
        <translation>The server has no such address (%1).</translation>
    </message>
    <message>
        <source>服务器空间不足（507）。</source>
        <translation>The server has no room left (507).</translation>
    </message>
    <message>
        <source>服务器把地址转到了 %1（%2）。</source>
        <translation>The server redirected the address to %1 (%2).</translation>
    </message>
    <message>
        <source>服务器回答 %1。</source>
        <translation>The server answered %1.</translation>
    </message>
    <message>
        <source>同步已暂停：服务器上的书签文件已有 %1 个书签，这本书签有 %2 个。确认后两边的书签会互相补充，不会删除。</source>
        <translation>Sync paused: the file on the server holds %1 bookmarks, this book %2. Only once you confirm are the two joined; each side is only added to, nothing is deleted.</translation>
    </message>
    <message>
        <source>同步已暂停：服务器上的书签文件不是这本书签上次同步的那个（在别处重新建立或被替换了）。确认后才会同步，两边的书签只会互相补充，不会删除。</source>
        <translation>Sync paused: the bookmark file on the server is not the one this book last synced with (it was made again elsewhere, or replaced). It syncs only once you confirm; then each side is only added to, nothing is deleted.</translation>
    </message>
    <message>
        <source>同步已暂停：这本书签上次同步的服务器文件不见了。确认后才会用这本书签重新建立它。</source>
        <translation>Sync paused: the file on the server that this book last synced with is gone. Only once you confirm is it made again from this book.</translation>
    </message>
    <message>
        <source>同步已暂停：这次同步会删除或改写%1。确认后才会同步。</source>
        <translation>Sync paused: this sync would delete or overwrite %1. It syncs only once you confirm.</translation>
    </message>
    <message>
        <source>服务器没有在时限内答完（超时），已放弃。</source>
        <translation>The server did not finish its answer in time (timed out); the sync gave up.</translation>
    </message>
    <message>
        <source>服务器上的文件大于 %1 MB，不能同步。</source>
        <translation>The file on the server is larger than %1 MB and cannot be synced.</translation>
    </message>
    <message>
        <source>服务器的证书不受信任（SHA-256 指纹 %1）。</source>
        <translation>The server's certificate is not trusted (SHA-256 fingerprint %1).</translation>
    </message>
    <message>
        <source>服务器上的书签文件是加密的，请在“同步…”中填写它的同步口令。</source>
        <translation>The bookmark file on the server is encrypted: enter its sync passphrase under "Sync…".</translation>
    </message>
    <message>
        <source>服务器上的书签文件没有加密，而这里设置了同步口令，文件没有被改动。要加密它，先在服务器上删除这个文件，再同步一次；否则请去掉同步口令。</source>
        <translation>The bookmark file on the server is not encrypted, but a sync passphrase is set here; the file was left as it is. To encrypt it, delete the file on the server and sync again; otherwise remove the sync passphrase.</translation>
    </message>
    <message>
        <source>同步口令打不开服务器上的书签文件（口令不对，或者文件被改动过）。</source>
        <translation>The sync passphrase does not open the bookmark file on the server (a wrong passphrase, or the file was changed).</translation>
    </message>
    <message>
        <source>服务器上的书签文件像是加密的，但已经损坏，无法读取。</source>
        <translation>The bookmark file on the server looks encrypted but is damaged and cannot be read.</translation>
    </message>
    <message>
        <source>无法用同步口令加密书签文件。</source>
        <translation>The bookmark file could not be encrypted with the sync passphrase.</translation>
    </message>
    <message numerus="yes">
        <source>%n 处冲突，服务器的版本放在“%1”中。</source>
        <translation><numerusform> %n conflict; the server's version is in "%1".</numerusform><numerusform> %n conflicts; the server's versions are in "%1".</numerusform></translation>
    </message>
</context>
<context>
    <name>Synccommand</name>
    <message>
        <source>Password of %1 at %2: </source>
        <translation>Password of %1 at %2: </translation>
    </message>
</context>
<context>
    <name>Syncengine</name>
    <message>
        <source>同步失败：</source>
        <translation>Sync failed: </translation>
    </message>
    <message>
        <source>服务器上的文件不是书签文件（%1）。</source>
        <translation>The file on the server is no bookmark file (%1).</translation>
    </message>
    <message>
        <source>合并后的文件夹层次太深。</source>
        <translation>The merged folders would nest too deep.</translation>
    </message>
    <message>
        <source>上次同步 %1：%2</source>
        <translation>Last sync %1: %2</translation>
    </message>
    <message>
        <source>%1 cannot be renamed</source>
        <translation>%1 cannot be renamed</translation>
    </message>
</context>
<context>
    <name>Syncer</name>
    <message>
        <source>同步</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>同步...</source>
        <translation>Sync...</translation>
    </message>
    <message>
        <source>同步尚未设置：选项 → 同步...</source>
        <translation>Sync is not set up: Options → Sync...</translation>
    </message>
    <message>
        <source>这本书签现在不能同步（数据文件无法读取或是只读的）。</source>
        <translation>This book cannot be synced now (its data file cannot be read or is read-only).</translation>
    </message>
    <message>
        <source>%1 在 %2 的密码：</source>
        <translation>Password of %1 at %2:</translation>
    </message>
    <message>
        <source>同步需要密码：选项 → 同步...</source>
        <translation>Sync needs the password: Options → Sync...</translation>
    </message>
    <message>
        <source>正在同步...</source>
        <translation>Syncing...</translation>
    </message>
    <message>
        <source>the book is read-only</source>
        <translation>the book is read-only</translation>
    </message>
    <message>
        <source>同步是为另一个数据文件（%1）设置的；要同步这本书签，请在 选项 → 同步... 中为它设置。</source>
        <translation>Sync is set up for another data file (%1); to sync this book, set it up for it in Options → Sync....</translation>
    </message>
    <message numerus="yes">
        <source>其他电脑上添加的 %n 个书签会在那里被删除</source>
        <translation><numerusform>the %n bookmark added on other computers will be deleted there</numerusform><numerusform>the %n bookmarks added on other computers will be deleted there</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>其他电脑上删除的 %n 个书签会在那里回来</source>
        <translation><numerusform>the %n bookmark deleted on other computers will come back there</numerusform><numerusform>the %n bookmarks deleted on other computers will come back there</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>其他电脑上的 %n 处修改会在那里被撤回</source>
        <translation><numerusform>%n change made on other computers will be taken back there</numerusform><numerusform>%n changes made on other computers will be taken back there</numerusform></translation>
    </message>
    <message>
        <source>撤销这次同步，下次同步时也会改变其他电脑上的书签：%1。
撤销之前的书签保存在历史版本中。仍然撤销吗？</source>
        <translation>Undoing this sync also changes the bookmarks on other computers at the next sync: %1.
The bookmarks as they are now are kept as an earlier version. Undo all the same?</translation>
    </message>
    <message>
        <source>，</source>
        <translation>; </translation>
    </message>
    <message>
        <source>无法保存历史版本（%1），同步没有撤销。</source>
        <translation>The earlier version could not be kept (%1); the sync was not undone.</translation>
    </message>
    <message>
        <source>要同步，请在“选项 → 同步...”中点“立即同步”，在那里确认。</source>
        <translation> To sync, click "Sync now" in Options → Sync... and confirm there.</translation>
    </message>
    <message>
        <source>服务器上的书签文件已有 %1 个书签。第一次同步会把它们和这本书签的 %2 个书签合在一起，不会删除任何书签。
现在同步吗？</source>
        <translation>The bookmark file on the server holds %1 bookmarks already. The first sync joins them with the %2 bookmarks of this book; no bookmark is deleted.
Sync now?</translation>
    </message>
    <message>
        <source>服务器上的书签文件不是这本书签上次同步的那个：它可能在另一台电脑上重新建立了，或被替换了。
仍然同步吗？两边的书签会互相补充，不会删除任何书签。</source>
        <translation>The bookmark file on the server is not the one this book last synced with: it may have been made again on another computer, or replaced.
Sync all the same? Each side is only added to; no bookmark is deleted.</translation>
    </message>
    <message>
        <source>这次同步会删除或改写本机 %1 个书签（共 %2 个）和服务器上 %3 个书签（共 %4 个）。
同步之前的书签保存在历史版本中。仍然同步吗？</source>
        <translation>This sync would delete or overwrite %1 of the %2 bookmarks here and %3 of the %4 bookmarks on the server.
The bookmarks before the sync are kept as an earlier version. Sync all the same?</translation>
    </message>
    <message>
        <source>服务器的证书没有受信任的机构担保。
SHA-256 指纹：%1

只有在服务器上看到的证书指纹与此相同时（例如家里的 NAS 自己的证书），才应信任它。信任这个证书，并用它同步吗？</source>
        <translation>No trusted authority vouches for the server's certificate.
SHA-256 fingerprint: %1

Trust it only when the fingerprint the server itself shows is the same (a home NAS with a certificate of its own, for example). Trust this certificate and sync with it?</translation>
    </message>
    <message>
        <source>同步还没有为这个数据文件设置：选项 → 同步...</source>
        <translation>Sync is not set up for this data file yet: Options → Sync...</translation>
    </message>
    <message>
        <source>%1 的同步口令（服务器上的文件用它加密）：</source>
        <translation>The sync passphrase of %1 (the file on the server is encrypted with it):</translation>
    </message>
    <message>
        <source>同步需要同步口令：选项 → 同步...</source>
        <translation>Sync needs the sync passphrase: Options → Sync...</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>关于 Linkery</source>
        <translation>About Linkery</translation>
    </message>
    <message>
        <source>版本 %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>个人网址收藏管理程序</source>
        <translation>A personal bookmark manager</translation>
    </message>
    <message>
        <source>运行于 %1</source>
        <translation>Running on %1</translation>
    </message>
    <message>
        <source>数据文件:</source>
        <translation>Data file:</translation>
    </message>
    <message>
        <source>使用手册: 未安装</source>
        <translation>Manual: not installed</translation>
    </message>
    <message>
        <source>使用手册: %1</source>
        <translation>Manual: %1</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TfrmAddBrowser</name>
    <message>
        <source>添加浏览器</source>
        <translation>Add browser</translation>
    </message>
    <message>
        <source>浏览器...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>程序:</source>
        <translation>Program:</translation>
    </message>
    <message>
        <source>程序文件 (*)</source>
        <translation>Programs (*)</translation>
    </message>
    <message>
        <source>请输入名称和程序路径！</source>
        <translation>Enter the name and the program's path.</translation>
    </message>
</context>
<context>
    <name>TfrmCusBrowser</name>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>定义浏览器</source>
        <translation>Browsers</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>默认值</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>编辑...</source>
        <translation>Edit...</translation>
    </message>
    <message>
        <source>浏览器属性</source>
        <translation>Browser properties</translation>
    </message>
    <message>
        <source>This is default browser, can not be delete.</source>
        <translation>This is the default browser; it cannot be deleted.</translation>
    </message>
    <message>
        <source>您确定要删除这个项目吗?</source>
        <translation>Delete this entry?</translation>
    </message>
    <message>
        <source>无法写入 </source>
        <translation>Cannot write </translation>
    </message>
</context>
<context>
    <name>TfrmEntry</name>
    <message>
        <source>检验</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>密码不正确！</source>
        <translation>Wrong password.</translation>
    </message>
</context>
<context>
    <name>TfrmExport</name>
    <message>
        <source>输出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>每个URL项设置单独的快捷方式</source>
        <translation>A shortcut file (.url) for each URL item</translation>
    </message>
    <message>
        <source>单个书签文件涵盖所有的URL项目</source>
        <translation>One bookmark HTML file with every URL item</translation>
    </message>
    <message>
        <source>单个 XBEL 书签文件涵盖所有的URL项目</source>
        <translation>One XBEL file with every URL item</translation>
    </message>
    <message>
        <source>目标文件夹:</source>
        <translation>Destination folder:</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>请选择目录</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>The destination folder does not exist!</source>
        <translation>The destination folder does not exist.</translation>
    </message>
    <message>
        <source>文件 %1 已存在，要替换它吗？</source>
        <translation>The file %1 exists already. Replace it?</translation>
    </message>
</context>
<context>
    <name>TfrmFolder</name>
    <message>
        <source>文件夹属性</source>
        <translation>Folder properties</translation>
    </message>
    <message numerus="yes">
        <source>%n URL 项目</source>
        <translation><numerusform>%n URL item</numerusform><numerusform>%n URL items</numerusform></translation>
    </message>
    <message>
        <source> , </source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <source>%n 文件夹</source>
        <translation><numerusform>%n folder</numerusform><numerusform>%n folders</numerusform></translation>
    </message>
</context>
<context>
    <name>TfrmHistory</name>
    <message>
        <source>历史版本</source>
        <translation>Earlier versions</translation>
    </message>
    <message>
        <source>数据文件保存之前的版本。恢复一个版本后可以用“撤销”回到现在的书签。</source>
        <translation>Versions of the data file kept before saves. After restoring one, Undo goes back to the bookmarks of now.</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>unreadable</translation>
    </message>
    <message>
        <source>恢复 %1 的版本</source>
        <translation>Restore the version of %1</translation>
    </message>
    <message>
        <source>已恢复 %1 的版本；“撤销”可回到恢复之前。</source>
        <translation>The version of %1 is restored; Undo goes back to before.</translation>
    </message>
</context>
<context>
    <name>TfrmImport</name>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>从Internet Explorer收藏夹</source>
        <translation>Favorites folder (.url files)</translation>
    </message>
    <message>
        <source>IE收藏夹:</source>
        <translation>Favorites folder:</translation>
    </message>
    <message>
        <source>从 Mozilla Firefox 书签文件</source>
        <translation>Firefox (places.sqlite, Firefox closed)</translation>
    </message>
    <message>
        <source>Firefox 书签文件:</source>
        <translation>Firefox database:</translation>
    </message>
    <message>
        <source>从 Mozilla Firefox 书签备份（Firefox 运行时也可导入）</source>
        <translation>Firefox bookmark backup (Firefox may run)</translation>
    </message>
    <message>
        <source>Firefox 书签备份:</source>
        <translation>Firefox backup:</translation>
    </message>
    <message>
        <source>从 Chrome、Edge、Chromium、Brave 或 Vivaldi 书签文件</source>
        <translation>Chromium family (Chromium, Chrome, Edge, Brave, Vivaldi)</translation>
    </message>
    <message>
        <source>Chromium 书签文件:</source>
        <translation>Bookmarks file:</translation>
    </message>
    <message>
        <source>从公共书签文件</source>
        <translation>Bookmark HTML file (as browsers export it)</translation>
    </message>
    <message>
        <source>常见书签文件:</source>
        <translation>Bookmark HTML file:</translation>
    </message>
    <message>
        <source>从 XBEL 书签文件</source>
        <translation>XBEL bookmark file</translation>
    </message>
    <message>
        <source>XBEL 书签文件:</source>
        <translation>XBEL file:</translation>
    </message>
    <message>
        <source>从其它 Linkery 数据文件</source>
        <translation>Another Linkery book</translation>
    </message>
    <message>
        <source>Linkery 数据文件:</source>
        <translation>Linkery data file:</translation>
    </message>
    <message>
        <source>Please Select Directory</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>SQLite file (*.sqlite *.SQLite *.SQLITE)</source>
        <translation>SQLite file (*.sqlite *.SQLite *.SQLITE)</translation>
    </message>
    <message>
        <source>Firefox bookmark backup (*.jsonlz4 *.json)</source>
        <translation>Firefox bookmark backup (*.jsonlz4 *.json)</translation>
    </message>
    <message>
        <source>Chromium bookmark file (Bookmarks *.json);;All files (*)</source>
        <translation>Chromium bookmark file (Bookmarks *.json);;All files (*)</translation>
    </message>
    <message>
        <source>Bookmark HTML file (*.html *.htm *.HTML *.HTM)</source>
        <translation>Bookmark HTML file (*.html *.htm *.HTML *.HTM)</translation>
    </message>
    <message>
        <source>XBEL file (*.xbel *.XBEL *.xml)</source>
        <translation>XBEL file (*.xbel *.XBEL *.xml)</translation>
    </message>
    <message>
        <source>Linkery file (*.LKB *.lkb)</source>
        <translation>Linkery file (*.LKB *.lkb)</translation>
    </message>
    <message>
        <source>The file is same as current file!</source>
        <translation>That is the data file in use.</translation>
    </message>
    <message>
        <source>The folder does not exist!</source>
        <translation>The folder does not exist.</translation>
    </message>
    <message>
        <source>Firefox is running, please close it firstly !</source>
        <translation>Firefox is running; close it first.</translation>
    </message>
    <message>
        <source>Firefox 正在运行，书签文件已被锁定，无法读取。

是否导入 Firefox 最新的书签备份？
%1</source>
        <translation>Firefox is running and keeps its bookmark database locked.

Import Firefox's newest bookmark backup instead?
%1</translation>
    </message>
    <message>
        <source>

仍然导入吗？</source>
        <translation>

Import anyway?</translation>
    </message>
    <message>
        <source>导入到新的根文件夹:</source>
        <translation>Into a new root folder:</translation>
    </message>
    <message>
        <source>请给新的根文件夹起个名称。</source>
        <translation>Give the new root folder a name.</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remark</translation>
    </message>
    <message>
        <source>未能保存</source>
        <translation>Not saved</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>选项(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Tool bar</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>属性...</source>
        <translation>Properties...</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>转换...</source>
        <translation>Switch...</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>历史版本...</source>
        <translation>Earlier versions...</translation>
    </message>
    <message>
        <source>设置/更改密码...</source>
        <translation>Set/change password...</translation>
    </message>
    <message>
        <source>does not keep plain ASCII text as it is</source>
        <translation>does not keep plain ASCII text as it is</translation>
    </message>
    <message>
        <source>is not known</source>
        <translation>is not known</translation>
    </message>
    <message>
        <source>The code page "%1" named in %2 %3; the system's code page is used.</source>
        <translation>The code page "%1" named in %2 %3; the system's code page is used.</translation>
    </message>
    <message>
        <source>When Linkery last had to end without asking, the bookmarks of that session were saved to "%1".
Use 转换... to open them.</source>
        <translation>When Linkery last had to end without asking, the bookmarks of that session were saved to "%1".
Use Switch... to open them.</translation>
    </message>
    <message>
        <source>数据文件是只读的：书签可以查看和打开，但不能更改。</source>
        <translation>The data file is read-only: the bookmarks can be viewed and opened, not changed.</translation>
    </message>
    <message>
        <source> (只读)</source>
        <translation> (read-only)</translation>
    </message>
    <message>
        <source>已保存：数据文件又能写入了，所有更改都已写入。</source>
        <translation>Saved: the data file can be written again, and every change is in it.</translation>
    </message>
    <message>
        <source>未保存（只读）</source>
        <translation>Not saved (read-only)</translation>
    </message>
    <message>
        <source>另存为...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>The data file "%1" named in %2 is not there: deleted, moved, or on a drive or share that is not mounted now.
Open "%3" instead? (No ends Linkery without changing anything, so the file can be brought back first.)</source>
        <translation>The data file "%1" named in %2 is not there: deleted, moved, or on a drive or share that is not mounted now.
Open "%3" instead? (No ends Linkery without changing anything, so the file can be brought back first.)</translation>
    </message>
    <message>
        <source>保存数据文件</source>
        <translation>Save the data file</translation>
    </message>
    <message>
        <source>Linkery 文件 (*.lkb *.LKB)</source>
        <translation>Linkery files (*.lkb *.LKB)</translation>
    </message>
    <message>
        <source>书签已保存到 %1，它现在是数据文件。</source>
        <translation>The bookmarks were saved to %1, which is the data file now.</translation>
    </message>
    <message>
        <source>Another program replaced the data file "%1" while Linkery had it open. What it wrote is kept as the version "%2" (历史版本... lists it and can put it in place of this book), and the bookmarks of this window were saved in its place.</source>
        <translation>Another program replaced the data file "%1" while Linkery had it open. What it wrote is kept as the version "%2" (Earlier versions... lists it and can put it in place of this book), and the bookmarks of this window were saved in its place.</translation>
    </message>
    <message>
        <source>

Merge the bookmarks of that version into this book now?</source>
        <translation>

Merge the bookmarks of that version into this book now?</translation>
    </message>
</context>
<context>
    <name>TfrmMix</name>
    <message>
        <source>属性</source>
        <translation>Properties</translation>
    </message>
    <message numerus="yes">
        <source>%n URL item(s)</source>
        <translation><numerusform>%n URL item</numerusform><numerusform>%n URL items</numerusform></translation>
    </message>
    <message>
        <source> , </source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <source>%n Folder(s)</source>
        <translation><numerusform>%n folder</numerusform><numerusform>%n folders</numerusform></translation>
    </message>
</context>
<context>
    <name>TfrmMoveTo</name>
    <message>
        <source>文件夹列表</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>移动所选项目到</source>
        <translation>Move the selected items to</translation>
    </message>
</context>
<context>
    <name>TfrmOpen</name>
    <message>
        <source>转换数据文件</source>
        <translation>Switch data file</translation>
    </message>
    <message>
        <source>当前数据文件:</source>
        <translation>Current data file:</translation>
    </message>
    <message>
        <source>切换到另一个数据文件</source>
        <translation>Switch to another data file</translation>
    </message>
    <message>
        <source>创建一个新文件或者打开一个已有文件</source>
        <translation>Create a new file or open an existing one</translation>
    </message>
    <message>
        <source>输入文件路径，或按 ... 选择</source>
        <translation>Type the file's path, or choose it with Browse...</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Linkery 文件 (*.lkb *.LKB)</source>
        <translation>Linkery files (*.lkb *.LKB)</translation>
    </message>
    <message>
        <source>Please give a file name !</source>
        <translation>Enter a file name.</translation>
    </message>
</context>
<context>
    <name>TfrmPageCopies</name>
    <message>
        <source>浏览器保存的 .mhtml</source>
        <translation>.mhtml saved by the browser</translation>
    </message>
    <message>
        <source>浏览器保存的 .html</source>
        <translation>.html saved by the browser</translation>
    </message>
    <message>
        <source>网络</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>网页副本</source>
        <translation>Page copies</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>删除这个网页副本吗？</source>
        <translation>Delete this page copy?</translation>
    </message>
</context>
<context>
    <name>TfrmProgress</name>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>进程 ...</source>
        <translation>Working ...</translation>
    </message>
    <message>
        <source>进程 ... (停止)</source>
        <translation>Working ... (stopping)</translation>
    </message>
</context>
<context>
    <name>TfrmSetPwd</name>
    <message>
        <source>设置/更改密码</source>
        <translation>Set/change password</translation>
    </message>
    <message>
        <source>该文件在下次打开时，会提醒你输入密码</source>
        <translation>The next time the file is opened, the password is asked</translation>
    </message>
    <message>
        <source>(如果取消密码,保持空白)</source>
        <translation>(leave empty to remove the password)</translation>
    </message>
    <message>
        <source>密码只在 Linkery 打开这个数据文件时要求输入；数据文件本身并不加密，其他程序仍能读出其中的网址。</source>
        <translation>The password is asked only when Linkery opens this data file; the data file itself is not encrypted, and other programs can still read the addresses in it.</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>确认:</source>
        <translation>Confirm:</translation>
    </message>
    <message>
        <source>Password is not consistent with Confirm.</source>
        <translation>The password and its confirmation differ.</translation>
    </message>
    <message>
        <source>Password has been canceled.</source>
        <translation>The password is removed.</translation>
    </message>
    <message>
        <source>Password has been changed successfully.</source>
        <translation>The password is changed.</translation>
    </message>
</context>
<context>
    <name>TfrmSync</name>
    <message>
        <source>同步</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>不填则用已保存的密码</source>
        <translation>Empty: the saved password</translation>
    </message>
    <message>
        <source>允许不加密的 HTTP 地址</source>
        <translation>Allow an HTTP address without encryption</translation>
    </message>
    <message>
        <source>警告：不加密时，密码和书签以明文经过网络，任何能看到这段网络的人都能读到。只用于本机或自己的局域网中的服务器。</source>
        <translation>Warning: without encryption the password and the bookmarks cross the network as plain text that anyone who sees that network can read. Use it only for a server on this computer or your own local network.</translation>
    </message>
    <message>
        <source>立即同步</source>
        <translation>Sync now</translation>
    </message>
    <message>
        <source>停止同步</source>
        <translation>Stop syncing</translation>
    </message>
    <message>
        <source>服务器文件地址：</source>
        <translation>Server file address:</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>上次同步 %1：%2</source>
        <translation>Last sync %1: %2</translation>
    </message>
    <message>
        <source>还没有同步过。</source>
        <translation>Not synced yet.</translation>
    </message>
    <message>
        <source>同步未开启。</source>
        <translation>Sync is off.</translation>
    </message>
    <message>
        <source>请填写服务器上书签文件的完整地址，例如 https://example.com/remote.php/dav/files/user/bookmarks.xbel。</source>
        <translation>Enter the full address of the bookmark file on the server, for example https://example.com/remote.php/dav/files/user/bookmarks.xbel.</translation>
    </message>
    <message>
        <source>这个地址不加密（HTTP）。要使用它，请勾选“允许不加密的 HTTP 地址”。</source>
        <translation>This address is not encrypted (HTTP). To use it, tick "Allow an HTTP address without encryption".</translation>
    </message>
    <message>
        <source>正在同步...</source>
        <translation>Syncing...</translation>
    </message>
    <message>
        <source>同步已停止，不再自动同步。</source>
        <translation>Sync stopped; no more syncing on its own.</translation>
    </message>
    <message>
        <source>没有可用的密码库，密码不会保存：每次启动 Linkery 后第一次同步时会询问密码。</source>
        <translation>No secret store is available, so the password is not saved: it is asked at the first sync after each start of Linkery.</translation>
    </message>
    <message>
        <source>还没有保存密码。</source>
        <translation>No password is saved yet.</translation>
    </message>
    <message>
        <source>用同步口令加密服务器上的文件</source>
        <translation>Encrypt the file on the server with a sync passphrase</translation>
    </message>
    <message>
        <source>服务器只存加密后的文件，读不到书签。每台同步的电脑都要填写同样的口令；floccus 填写同样的口令也能同步这个文件。口令丢了，服务器上的文件就无法打开。</source>
        <translation>The server keeps only the encrypted file and cannot read the bookmarks. Every computer that syncs needs the same passphrase; floccus with the same passphrase syncs this file too. Without the passphrase the file on the server cannot be opened.</translation>
    </message>
    <message>
        <source>同步口令：</source>
        <translation>Sync passphrase:</translation>
    </message>
    <message>
        <source>不填则用已保存的同步口令</source>
        <translation>Leave empty to keep the saved passphrase</translation>
    </message>
    <message>
        <source>请填写同步口令。</source>
        <translation>Enter the sync passphrase.</translation>
    </message>
</context>
<context>
    <name>TfrmURL</name>
    <message>
        <source>新网址</source>
        <translation>New URL</translation>
    </message>
    <message>
        <source>标题:</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>网址:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>备注:</source>
        <translation>Remark:</translation>
    </message>
    <message>
        <source>文件夹:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>获取标题</source>
        <translation>Fetch title</translation>
    </message>
    <message>
        <source>从网上读取这个网页的标题</source>
        <translation>Read this page's title from the web</translation>
    </message>
    <message>
        <source>请先填写网址。</source>
        <translation>Enter the address first.</translation>
    </message>
    <message>
        <source>正在获取标题...</source>
        <translation>Fetching the title...</translation>
    </message>
    <message>
        <source>未能获取标题：%1</source>
        <translation>No title fetched: %1</translation>
    </message>
    <message>
        <source>URL 属性</source>
        <translation>URL properties</translation>
    </message>
</context>
<context>
    <name>ViewAppearance</name>
    <message>
        <source>工具栏</source>
        <translation>Tool bar</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>字体...</source>
        <translation>Font...</translation>
    </message>
</context>
<context>
    <name>WebFault</name>
    <message>
        <source>only the titles of http and https pages can be fetched</source>
        <translation>only the titles of http and https pages can be fetched</translation>
    </message>
    <message>
        <source>the server answered %1</source>
        <translation>the server answered %1</translation>
    </message>
    <message>
        <source>host not found</source>
        <translation>host not found</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>connection refused</translation>
    </message>
    <message>
        <source>connection closed without an answer</source>
        <translation>connection closed without an answer</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>no answer in time</translation>
    </message>
    <message>
        <source>too many redirects (%1)</source>
        <translation>too many redirects (%1)</translation>
    </message>
    <message>
        <source>redirect loop</source>
        <translation>redirect loop</translation>
    </message>
    <message>
        <source>redirect without a usable new address</source>
        <translation>redirect without a usable new address</translation>
    </message>
    <message>
        <source>secure connection failed: %1</source>
        <translation>secure connection failed: %1</translation>
    </message>
    <message>
        <source>network error: %1</source>
        <translation>network error: %1</translation>
    </message>
    <message>
        <source>not a web page (%1)</source>
        <translation>not a web page (%1)</translation>
    </message>
    <message>
        <source>no title in the first %1 KB of the page</source>
        <translation>no title in the first %1 KB of the page</translation>
    </message>
    <message>
        <source>the page has no title</source>
        <translation>the page has no title</translation>
    </message>
</context>
<context>
    <name>WindowBehaviour</name>
    <message>
        <source>桌面没有系统托盘（通知区域）：最小化时程序留在任务栏上，不会隐藏。</source>
        <translation>The desktop has no system tray (notification area): minimised, the program stays on the task bar and is not hidden.</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>最小化时隐藏</source>
        <translation>Hide when minimised</translation>
    </message>
    <message>
        <source>总在最前</source>
        <translation>Always on top</translation>
    </message>
</context>
<context>
    <name>Xbel</name>
    <message>
        <source>it holds no XML element</source>
        <translation>it holds no XML element</translation>
    </message>
    <message>
        <source>it is no XBEL file (its first element is &lt;%1&gt;)</source>
        <translation>it is no XBEL file (its first element is &lt;%1&gt;)</translation>
    </message>
    <message>
        <source>The file "%1" is not a readable XBEL file: %2.</source>
        <translation>The file "%1" is not a readable XBEL file: %2.</translation>
    </message>
</context>
<context>
    <name>XmlReader</name>
    <message>
        <source>%1 (line %2, column %3)</source>
        <translation>%1 (line %2, column %3)</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>no backup made: %1</source>
        <translation>no backup made: %1</translation>
    </message>
    <message>
        <source>the data file "%1" is open in Linkery or another program%2; close it first, or its next save would overwrite this change. Nothing changed.</source>
        <translation>the data file "%1" is open in Linkery or another program%2; close it first, or its next save would overwrite this change. Nothing changed.</translation>
    </message>
    <message>
        <source>the code page "%1" %2</source>
        <translation>the code page "%1" %2</translation>
    </message>
    <message>
        <source>does not keep plain ASCII text as it is</source>
        <translation>does not keep plain ASCII text as it is</translation>
    </message>
    <message>
        <source>is not known</source>
        <translation>is not known</translation>
    </message>
    <message>
        <source>the code page "%1" named in %2 cannot be used; the system's code page is used.</source>
        <translation>the code page "%1" named in %2 cannot be used; the system's code page is used.</translation>
    </message>
    <message>
        <source>Password: </source>
        <translation>Password: </translation>
    </message>
    <message>
        <source>the book is guarded by a password, and standard input gave none</source>
        <translation>the book is guarded by a password, and standard input gave none</translation>
    </message>
    <message>
        <source>the book is guarded by a password: type it on a terminal or give it with --password-stdin</source>
        <translation>the book is guarded by a password: type it on a terminal or give it with --password-stdin</translation>
    </message>
    <message>
        <source>wrong password</source>
        <translation>wrong password</translation>
    </message>
    <message>
        <source>the book is open in Linkery, which is waiting for an answer in one of its windows; answer it and try again. Nothing changed.</source>
        <translation>the book is open in Linkery, which is waiting for an answer in one of its windows; answer it and try again. Nothing changed.</translation>
    </message>
    <message>
        <source>the data file "%1" is read-only; nothing changed</source>
        <translation>the data file "%1" is read-only; nothing changed</translation>
    </message>
    <message>
        <source>the data file "%1" cannot be locked (%2 cannot be made); nothing changed</source>
        <translation>the data file "%1" cannot be locked (%2 cannot be made); nothing changed</translation>
    </message>
    <message>
        <source>Try '%1 --help'.</source>
        <translation>Try '%1 --help'.</translation>
    </message>
    <message>
        <source>--jobs takes a whole number from 1 to %1</source>
        <translation>--jobs takes a whole number from 1 to %1</translation>
    </message>
    <message>
        <source>--timeout takes seconds above 0, up to %1</source>
        <translation>--timeout takes seconds above 0, up to %1</translation>
    </message>
    <message>
        <source>no folder "%1"</source>
        <translation>no folder "%1"</translation>
    </message>
    <message>
        <source>%1 of %2 addresses checked: %3 dead, %4 moved</source>
        <translation>%1 of %2 addresses checked: %3 dead, %4 moved</translation>
    </message>
    <message>
        <source>, %1 skipped (not http or https)</source>
        <translation>, %1 skipped (not http or https)</translation>
    </message>
    <message>
        <source>no server answered at all; the network may be down, so these addresses may not be dead.</source>
        <translation>no server answered at all; the network may be down, so these addresses may not be dead.</translation>
    </message>
    <message>
        <source>no such data file "%1" (--create starts a new book there)</source>
        <translation>no such data file "%1" (--create starts a new book there)</translation>
    </message>
    <message>
        <source>--clipboard: %1 did not start (%2)</source>
        <translation>--clipboard: %1 did not start (%2)</translation>
    </message>
    <message>
        <source>--clipboard: the clipboard holds far more than an address</source>
        <translation>--clipboard: the clipboard holds far more than an address</translation>
    </message>
    <message>
        <source>--clipboard: %1 did not answer within %2 seconds</source>
        <translation>--clipboard: %1 did not answer within %2 seconds</translation>
    </message>
    <message>
        <source>--clipboard: the clipboard holds no text (%1: %2)</source>
        <translation>--clipboard: the clipboard holds no text (%1: %2)</translation>
    </message>
    <message>
        <source>exit status %1</source>
        <translation>exit status %1</translation>
    </message>
    <message>
        <source>--clipboard: no desktop session whose clipboard could be read (neither WAYLAND_DISPLAY nor DISPLAY is set)</source>
        <translation>--clipboard: no desktop session whose clipboard could be read (neither WAYLAND_DISPLAY nor DISPLAY is set)</translation>
    </message>
    <message>
        <source>--clipboard: no program to read the clipboard with; install wl-clipboard (Wayland), xclip or xsel (X11)</source>
        <translation>--clipboard: no program to read the clipboard with; install wl-clipboard (Wayland), xclip or xsel (X11)</translation>
    </message>
    <message>
        <source>the page's title was longer than %1 characters and was cut</source>
        <translation>the page's title was longer than %1 characters and was cut</translation>
    </message>
    <message>
        <source>no title fetched from %1 (%2); the address is the title, cut to its limit</source>
        <translation>no title fetched from %1 (%2); the address is the title, cut to its limit</translation>
    </message>
    <message>
        <source>no title fetched from %1 (%2); the address is the title</source>
        <translation>no title fetched from %1 (%2); the address is the title</translation>
    </message>
    <message>
        <source>add --clipboard takes the folder alone</source>
        <translation>add --clipboard takes the folder alone</translation>
    </message>
    <message>
        <source>add: missing arguments</source>
        <translation>add: missing arguments</translation>
    </message>
    <message>
        <source>add: a linkery: address is followed by the folder alone</source>
        <translation>add: a linkery: address is followed by the folder alone</translation>
    </message>
    <message>
        <source>add: "%1" is no web address; give FOLDER TITLE ADDRESS, or FOLDER ADDRESS to have the page's title fetched</source>
        <translation>add: "%1" is no web address; give FOLDER TITLE ADDRESS, or FOLDER ADDRESS to have the page's title fetched</translation>
    </message>
    <message>
        <source>--clipboard: the clipboard is empty</source>
        <translation>--clipboard: the clipboard is empty</translation>
    </message>
    <message>
        <source>; nothing changed</source>
        <translation>; nothing changed</translation>
    </message>
    <message>
        <source>add: the linkery: address gives a remark already; leave out --remark</source>
        <translation>add: the linkery: address gives a remark already; leave out --remark</translation>
    </message>
    <message>
        <source>Adds a URL item to a folder. Its title must not be taken in that folder.

  add FOLDER TITLE ADDRESS        the item as given
  add FOLDER ADDRESS              an http, https or ftp page, its title fetched (one
                                  bounded request; when none comes, the address is the
                                  title, and standard error says why)
  add LINKERY-ADDRESS FOLDER      a linkery://add?url=...&amp;title=...&amp;remark=... address,
                                  as a browser's bookmarklet makes it; only http, https
                                  and ftp pages; a longer title or remark is cut
  add --clipboard FOLDER          the address on the clipboard: a web address or a
                                  linkery: address (read with wl-paste, xclip or xsel)

--remark TEXT gives the remark; a linkery: address may carry its own instead.
A page's title is fetched only when none is given.</source>
        <translation>Adds a URL item to a folder. Its title must not be taken in that folder.

  add FOLDER TITLE ADDRESS        the item as given
  add FOLDER ADDRESS              an http, https or ftp page, its title fetched (one
                                  bounded request; when none comes, the address is the
                                  title, and standard error says why)
  add LINKERY-ADDRESS FOLDER      a linkery://add?url=...&amp;title=...&amp;remark=... address,
                                  as a browser's bookmarklet makes it; only http, https
                                  and ftp pages; a longer title or remark is cut
  add --clipboard FOLDER          the address on the clipboard: a web address or a
                                  linkery: address (read with wl-paste, xclip or xsel)

--remark TEXT gives the remark; a linkery: address may carry its own instead.
A page's title is fetched only when none is given.</translation>
    </message>
    <message>
        <source>Lists the items whose addresses are the same (ignoring http://, https://, www., a trailing /
and case), group by group. Exits with 1 when there are none.</source>
        <translation>Lists the items whose addresses are the same (ignoring http://, https://, www., a trailing /
and case), group by group. Exits with 1 when there are none.</translation>
    </message>
    <message>
        <source>cannot make the folder "%1"</source>
        <translation>cannot make the folder "%1"</translation>
    </message>
    <message>
        <source>DEST is a folder (made when missing): a folder per book folder, a .url file per item</source>
        <translation>DEST is a folder (made when missing): a folder per book folder, a .url file per item</translation>
    </message>
    <message>
        <source>DEST is the bookmark HTML file, or an existing folder to hold Linkery_Bookmarks.html</source>
        <translation>DEST is the bookmark HTML file, or an existing folder to hold Linkery_Bookmarks.html</translation>
    </message>
    <message>
        <source>DEST is the XBEL file, or an existing folder to hold Linkery_Bookmarks.xbel</source>
        <translation>DEST is the XBEL file, or an existing folder to hold Linkery_Bookmarks.xbel</translation>
    </message>
    <message>
        <source>Writes the book, or FOLDER with everything below it, in the folder tree's order. Formats:</source>
        <translation>Writes the book, or FOLDER with everything below it, in the folder tree's order. Formats:</translation>
    </message>
    <message>
        <source>export: unknown format "%1" (formats: %2)</source>
        <translation>export: unknown format "%1" (formats: %2)</translation>
    </message>
    <message>
        <source>the export stopped</source>
        <translation>the export stopped</translation>
    </message>
    <message>
        <source>Exported %1 in %2 to %3</source>
        <translation>Exported %1 in %2 to %3</translation>
    </message>
    <message>
        <source>no earlier version of %1 is kept yet</source>
        <translation>no earlier version of %1 is kept yet</translation>
    </message>
    <message>
        <source>Lists the earlier versions of the data file kept beside it (in DATAFILE.history/), newest
first: number, time, folders, items, file. A version is kept before a save replaces the file,
at most one every ten minutes plus the first of each day; the newest 20 and one a day for
30 days stay. `restore` puts one back.</source>
        <translation>Lists the earlier versions of the data file kept beside it (in DATAFILE.history/), newest
first: number, time, folders, items, file. A version is kept before a save replaces the file,
at most one every ten minutes plus the first of each day; the newest 20 and one a day for
30 days stay. `restore` puts one back.</translation>
    </message>
    <message>
        <source>Firefox is running and keeps its bookmark database locked; close Firefox first. Nothing changed.</source>
        <translation>Firefox is running and keeps its bookmark database locked; close Firefox first. Nothing changed.</translation>
    </message>
    <message>
        <source>a folder of .url shortcut files</source>
        <translation>a folder of .url shortcut files</translation>
    </message>
    <message>
        <source>a Firefox profile's places.sqlite (Firefox closed)</source>
        <translation>a Firefox profile's places.sqlite (Firefox closed)</translation>
    </message>
    <message>
        <source>a bookmark HTML file as browsers export it</source>
        <translation>a bookmark HTML file as browsers export it</translation>
    </message>
    <message>
        <source>another Linkery data file</source>
        <translation>another Linkery data file</translation>
    </message>
    <message>
        <source>a Chromium, Chrome, Edge, Brave or Vivaldi profile's Bookmarks file</source>
        <translation>a Chromium, Chrome, Edge, Brave or Vivaldi profile's Bookmarks file</translation>
    </message>
    <message>
        <source>a Firefox bookmark backup (bookmarkbackups/*.jsonlz4 or .json; Firefox may run)</source>
        <translation>a Firefox bookmark backup (bookmarkbackups/*.jsonlz4 or .json; Firefox may run)</translation>
    </message>
    <message>
        <source>an XBEL bookmark file</source>
        <translation>an XBEL bookmark file</translation>
    </message>
    <message>
        <source>Imports SOURCE below a new root folder, named as the import dialog names it (\From ...) or ROOT.
A root folder of that name already there refuses the import. Formats:</source>
        <translation>Imports SOURCE below a new root folder, named as the import dialog names it (\From ...) or ROOT.
A root folder of that name already there refuses the import. Formats:</translation>
    </message>
    <message>
        <source>
The password of a guarded data file (lkb) is asked on the terminal, or read from the next line of
standard input with --source-password-stdin (after the book's own with --password-stdin).
Texts with characters the book's code page cannot keep refuse the import, unless --lossy
stores them with '?' in their place.</source>
        <translation>
The password of a guarded data file (lkb) is asked on the terminal, or read from the next line of
standard input with --source-password-stdin (after the book's own with --password-stdin).
Texts with characters the book's code page cannot keep refuse the import, unless --lossy
stores them with '?' in their place.</translation>
    </message>
    <message>
        <source>import: unknown format "%1" (formats: %2)</source>
        <translation>import: unknown format "%1" (formats: %2)</translation>
    </message>
    <message>
        <source>a root folder "%1" exists already; nothing imported (another name: --name)</source>
        <translation>a root folder "%1" exists already; nothing imported (another name: --name)</translation>
    </message>
    <message>
        <source>Password of %1: </source>
        <translation>Password of %1: </translation>
    </message>
    <message>
        <source>wrong password of "%1"; nothing changed</source>
        <translation>wrong password of "%1"; nothing changed</translation>
    </message>
    <message>
        <source>the folder "%1" does not exist</source>
        <translation>the folder "%1" does not exist</translation>
    </message>
    <message>
        <source>the file "%1" does not exist</source>
        <translation>the file "%1" does not exist</translation>
    </message>
    <message>
        <source>--name: a folder needs a name</source>
        <translation>--name: a folder needs a name</translation>
    </message>
    <message>
        <source>the import stopped; nothing changed</source>
        <translation>the import stopped; nothing changed</translation>
    </message>
    <message>
        <source> Nothing changed.</source>
        <translation> Nothing changed.</translation>
    </message>
    <message>
        <source> Nothing imported (--lossy imports them so).</source>
        <translation> Nothing imported (--lossy imports them so).</translation>
    </message>
    <message>
        <source>nothing to import</source>
        <translation>nothing to import</translation>
    </message>
    <message>
        <source>Imported %1 in %2 into %3</source>
        <translation>Imported %1 in %2 into %3</translation>
    </message>
    <message>
        <source>Lists the root folders, or a folder's sub-folders and items; with -r every folder below too.</source>
        <translation>Lists the root folders, or a folder's sub-folders and items; with -r every folder below too.</translation>
    </message>
    <message>
        <source>a folder needs a name</source>
        <translation>a folder needs a name</translation>
    </message>
    <message>
        <source>Makes a folder; its parent folder must exist. A path of one name makes a root folder.</source>
        <translation>Makes a folder; its parent folder must exist. A path of one name makes a root folder.</translation>
    </message>
    <message>
        <source>nothing moved</source>
        <translation>nothing moved</translation>
    </message>
    <message>
        <source>an item stands in a folder, not at the top level; nothing moved</source>
        <translation>an item stands in a folder, not at the top level; nothing moved</translation>
    </message>
    <message>
        <source>Moves a folder or an item into another folder; a folder moved to / (or \) becomes a root folder.</source>
        <translation>Moves a folder or an item into another folder; a folder moved to / (or \) becomes a root folder.</translation>
    </message>
    <message>
        <source>no version "%1" of %2 (see: %3 history)</source>
        <translation>no version "%1" of %2 (see: %3 history)</translation>
    </message>
    <message>
        <source>Password of the version of %1: </source>
        <translation>Password of the version of %1: </translation>
    </message>
    <message>
        <source>that version is guarded by a password, and standard input gave none; nothing changed</source>
        <translation>that version is guarded by a password, and standard input gave none; nothing changed</translation>
    </message>
    <message>
        <source>that version is guarded by a password: type it on a terminal or give it with --source-password-stdin; nothing changed</source>
        <translation>that version is guarded by a password: type it on a terminal or give it with --source-password-stdin; nothing changed</translation>
    </message>
    <message>
        <source>wrong password of that version; nothing changed</source>
        <translation>wrong password of that version; nothing changed</translation>
    </message>
    <message>
        <source>Restored the version of %1: %2, %3</source>
        <translation>Restored the version of %1: %2, %3</translation>
    </message>
    <message>
        <source>Puts an earlier version of the data file in place of the book: VERSION is its number or time
as `history` lists them, or a file. The book as it was is kept as a version first; in an open
Linkery window the restore can be undone. A guarded version asks its password (on the
terminal, or from standard input with --source-password-stdin).</source>
        <translation>Puts an earlier version of the data file in place of the book: VERSION is its number or time
as `history` lists them, or a file. The book as it was is kept as a version first; in an open
Linkery window the restore can be undone. A guarded version asks its password (on the
terminal, or from standard input with --source-password-stdin).</translation>
    </message>
    <message>
        <source>no folder or item "%1"</source>
        <translation>no folder or item "%1"</translation>
    </message>
    <message>
        <source>nothing deleted</source>
        <translation>nothing deleted</translation>
    </message>
    <message>
        <source>Deletes a folder with everything in it, or one item named by its folder path and title
(\Work\Tools\Some title). A folder that holds anything needs -r.</source>
        <translation>Deletes a folder with everything in it, or one item named by its folder path and title
(\Work\Tools\Some title). A folder that holds anything needs -r.</translation>
    </message>
    <message>
        <source>search: the text is empty</source>
        <translation>search: the text is empty</translation>
    </message>
    <message>
        <source>sync: --setup takes the server file's address and the user</source>
        <translation>sync: --setup takes the server file's address and the user</translation>
    </message>
    <message>
        <source>sync: --insecure goes with --setup</source>
        <translation>sync: --insecure goes with --setup</translation>
    </message>
    <message>
        <source>Password of %1 at %2: </source>
        <translation>Password of %1 at %2: </translation>
    </message>
    <message>
        <source>no password given</source>
        <translation>no password given</translation>
    </message>
    <message>
        <source>the data file "%1" is open in another program; close it first. Nothing changed.</source>
        <translation>the data file "%1" is open in another program; close it first. Nothing changed.</translation>
    </message>
    <message>
        <source>unknown change "%1"</source>
        <translation>unknown change "%1"</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>unknown command "%1"</source>
        <translation>unknown command "%1"</translation>
    </message>
    <message>
        <source>%1 does not take the option %2</source>
        <translation>%1 does not take the option %2</translation>
    </message>
    <message>
        <source>%1: missing arguments</source>
        <translation>%1: missing arguments</translation>
    </message>
    <message>
        <source>%1: too many arguments</source>
        <translation>%1: too many arguments</translation>
    </message>
    <message>
        <source>Usage: %1 COMMAND [ARGUMENTS] [OPTIONS]</source>
        <translation>Usage: %1 COMMAND [ARGUMENTS] [OPTIONS]</translation>
    </message>
    <message>
        <source>The Linkery book from the shell.</source>
        <translation>The Linkery book from the shell.</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>%1 COMMAND --help tells more of each.</source>
        <translation>%1 COMMAND --help tells more of each.</translation>
    </message>
    <message>
        <source>Usage: %1 %2</source>
        <translation>Usage: %1 %2</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 item</translation>
    </message>
    <message>
        <source>1 folder</source>
        <translation>1 folder</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 items</translation>
    </message>
    <message>
        <source>%1 folders</source>
        <translation>%1 folders</translation>
    </message>
    <message>
        <source>sync is not set up: linkery-cli sync --setup URL USER</source>
        <translation>sync is not set up: linkery-cli sync --setup URL USER</translation>
    </message>
    <message>
        <source>run again with --allow-deletions to sync anyway</source>
        <translation>run again with --allow-deletions to sync anyway</translation>
    </message>
    <message>
        <source>the window did not answer; the change may or may not have been made: look with ls</source>
        <translation>the window did not answer; the change may or may not have been made: look with ls</translation>
    </message>
    <message>
        <source>the data file "%1" named in %2 is not there: deleted, moved, or on a drive or share that is not mounted now. Nothing changed.</source>
        <translation>the data file "%1" named in %2 is not there: deleted, moved, or on a drive or share that is not mounted now. Nothing changed.</translation>
    </message>
    <message>
        <source>the sync ids could not be kept (%1); the next sync matches the book by its texts</source>
        <translation>the sync ids could not be kept (%1); the next sync matches the book by its texts</translation>
    </message>
    <message>
        <source>sync: --trust-fingerprint takes the certificate's SHA-256 fingerprint (64 hexadecimal digits, as the window or openssl x509 -noout -fingerprint -sha256 shows it)</source>
        <translation>sync: --trust-fingerprint takes the certificate's SHA-256 fingerprint (64 hexadecimal digits, as the window or openssl x509 -noout -fingerprint -sha256 shows it)</translation>
    </message>
    <message>
        <source>standard input gave no server password</source>
        <translation>standard input gave no server password</translation>
    </message>
    <message>
        <source>run again with --merge-other-file to add the bookmarks of each side to the other (nothing is deleted)</source>
        <translation>run again with --merge-other-file to add the bookmarks of each side to the other (nothing is deleted)</translation>
    </message>
    <message>
        <source>no password given (type it on a terminal, give it with --password-stdin or in ~/.netrc)</source>
        <translation>no password given (type it on a terminal, give it with --password-stdin or in ~/.netrc)</translation>
    </message>
    <message>
        <source>no secret store answers (neither the Secret Service nor KWallet): the password serves this run only; a script gives it with --password-stdin or in ~/.netrc</source>
        <translation>no secret store answers (neither the Secret Service nor KWallet): the password serves this run only; a script gives it with --password-stdin or in ~/.netrc</translation>
    </message>
    <message>
        <source>the secret store did not keep the password (%1); it serves this run only</source>
        <translation>the secret store did not keep the password (%1); it serves this run only</translation>
    </message>
    <message>
        <source>sync is set up for the data file "%1", not for "%2"; to sync this one instead: linkery-cli --file "%2" sync --setup URL USER</source>
        <translation>sync is set up for the data file "%1", not for "%2"; to sync this one instead: linkery-cli --file "%2" sync --setup URL USER</translation>
    </message>
    <message>
        <source>the server file's address is not HTTPS; to sync with a server without encryption, set it up with --setup URL USER --insecure</source>
        <translation>the server file's address is not HTTPS; to sync with a server without encryption, set it up with --setup URL USER --insecure</translation>
    </message>
    <message>
        <source>if the server has a certificate of its own, compare this fingerprint with the one the server shows and, when they are the same, run again with --trust-fingerprint %1</source>
        <translation>if the server has a certificate of its own, compare this fingerprint with the one the server shows and, when they are the same, run again with --trust-fingerprint %1</translation>
    </message>
    <message>
        <source>Requests every http and https address of the book, or of FOLDER and everything below it, and
lists the dead ones (an error answer such as 404, no such host, refused, reset, no answer in
time, a redirect loop or too many redirects) and the moved ones (redirected elsewhere: the new
address is shown), with their folders. Other addresses (ftp:, file:, mailto:, ...) are not
checked. Only the headers of each answer are read. The book is never changed.

  --jobs N       addresses asked at the same time, 1 to 64 (default 8; at most 2 per host)
  --timeout S    seconds for each address, redirects included (default 10)

Columns: dead or moved, title, address, folder, reason or new address. With --json one object
per address listed. A summary goes to standard error.
When this computer has no network at all, the check stops early and calls no address dead.
Exit codes of check: 0 no address is dead (moved ones may be listed), 1 some are dead or the
check could not run or finish (the message says which), 2 wrong usage.</source>
        <translation>Requests every http and https address of the book, or of FOLDER and everything below it, and
lists the dead ones (an error answer such as 404, no such host, refused, reset, no answer in
time, a redirect loop or too many redirects) and the moved ones (redirected elsewhere: the new
address is shown), with their folders. Other addresses (ftp:, file:, mailto:, ...) are not
checked. Only the headers of each answer are read. The book is never changed.

  --jobs N       addresses asked at the same time, 1 to 64 (default 8; at most 2 per host)
  --timeout S    seconds for each address, redirects included (default 10)

Columns: dead or moved, title, address, folder, reason or new address. With --json one object
per address listed. A summary goes to standard error.
When this computer has no network at all, the check stops early and calls no address dead.
Exit codes of check: 0 no address is dead (moved ones may be listed), 1 some are dead or the
check could not run or finish (the message says which), 2 wrong usage.</translation>
    </message>
    <message>
        <source>this computer seems to be offline (no network route): the check stopped, and no address was called dead for it.</source>
        <translation>this computer seems to be offline (no network route): the check stopped, and no address was called dead for it.</translation>
    </message>
    <message>
        <source>sync is not set up for the data file "%1" yet: linkery-cli --file "%1" sync --setup URL USER</source>
        <translation>sync is not set up for the data file "%1" yet: linkery-cli --file "%1" sync --setup URL USER</translation>
    </message>
    <message>
        <source>cannot open the page copies: %1</source>
        <translation>cannot open the page copies: %1</translation>
    </message>
    <message>
        <source>saved</source>
        <translation>saved</translation>
    </message>
    <message>
        <source>%1, %2 resources, %3 left out</source>
        <translation>%1, %2 resources, %3 left out</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>%1 of %2 pages saved</source>
        <translation>%1 of %2 pages saved</translation>
    </message>
    <message>
        <source>no copy of "%1"</source>
        <translation>no copy of "%1"</translation>
    </message>
    <message>
        <source>"%1" exists; --force replaces it</source>
        <translation>"%1" exists; --force replaces it</translation>
    </message>
    <message>
        <source>the copy of "%1" cannot be read</source>
        <translation>the copy of "%1" cannot be read</translation>
    </message>
    <message>
        <source>cannot write "%1": %2</source>
        <translation>cannot write "%1": %2</translation>
    </message>
    <message>
        <source>cannot read "%1": %2</source>
        <translation>cannot read "%1": %2</translation>
    </message>
    <message>
        <source>"%1": %2</source>
        <translation>"%1": %2</translation>
    </message>
    <message>
        <source>cannot keep the copy: %1</source>
        <translation>cannot keep the copy: %1</translation>
    </message>
    <message>
        <source>pages %1: wrong number of arguments</source>
        <translation>pages %1: wrong number of arguments</translation>
    </message>
    <message>
        <source>pages: unknown action "%1" (save, list, export, add)</source>
        <translation>pages: unknown action "%1" (save, list, export, add)</translation>
    </message>
    <message>
        <source>Copies of the pages behind the bookmarks, kept beside the data file (FILE.pages/) and never sent
anywhere (sync carries the bookmarks only).
  save     makes a copy of each page of FOLDER (with -r its sub-folders too) or of ADDRESS:
           one self-contained file, its stylesheets, pictures and fonts inside, no script
  list     the copies kept: date, size, status, title, address
  export   the newest copy of ADDRESS as one HTML file that opens without the network
  add      a page the browser saved (.mhtml, or a single-file .html) as a copy of ADDRESS
A page keeps up to 5 copies, a new one when its text changed. save exits with 1 when a page
could not be copied; list when there is no copy.</source>
        <translation>Copies of the pages behind the bookmarks, kept beside the data file (FILE.pages/) and never sent
anywhere (sync carries the bookmarks only).
  save     makes a copy of each page of FOLDER (with -r its sub-folders too) or of ADDRESS:
           one self-contained file, its stylesheets, pictures and fonts inside, no script
  list     the copies kept: date, size, status, title, address
  export   the newest copy of ADDRESS as one HTML file that opens without the network
  add      a page the browser saved (.mhtml, or a single-file .html) as a copy of ADDRESS
A page keeps up to 5 copies, a new one when its text changed. save exits with 1 when a page
could not be copied; list when there is no copy.</translation>
    </message>
    <message>
        <source>Finds the items holding TEXT (any case) in the named fields, all three when none is named;
the same hits in the same order as the desktop program's search. Exits with 1 when nothing is found.
With --content: the items whose kept page copy holds every word (two characters or more), with
a few words around the match (see pages).</source>
        <translation>Finds the items holding TEXT (any case) in the named fields, all three when none is named;
the same hits in the same order as the desktop program's search. Exits with 1 when nothing is found.
With --content: the items whose kept page copy holds every word (two characters or more), with
a few words around the match (see pages).</translation>
    </message>
    <message>
        <source>sync: --no-passphrase goes with --setup and without --passphrase-stdin</source>
        <translation>sync: --no-passphrase goes with --setup and without --passphrase-stdin</translation>
    </message>
    <message>
        <source>standard input gave no sync passphrase</source>
        <translation>standard input gave no sync passphrase</translation>
    </message>
    <message>
        <source>Brings the book and its XBEL file on a WebDAV server (Nextcloud, ownCloud, a NAS, any server
with WebDAV; the file floccus keeps in browsers) to one tree: changes of both sides since the
last sync are combined, nothing is lost in a conflict (the other side's version goes to the
folder "同步冲突"), a deletion never beats a change, and the first sync only adds.
  --setup URL USER   the server file's address and the user, kept in Linkery.ini; the password
                     is asked and kept in the desktop's secret store (else for this run only)
  --insecure         with --setup: allow an address without HTTPS (a server at home)
  --allow-deletions  sync even when more than 20 % or 500 bookmarks would be deleted or overwritten
  --merge-other-file sync with a server file that is not the one this book last synced with
                     (made again elsewhere, or replaced): each side's bookmarks are only added
                     to the other's, nothing is deleted
  --passphrase-stdin the sync passphrase from standard input (the line after the password's):
                     with --setup the server file is sealed with it from now on, in the form
                     floccus reads; later syncs take it from the secret store, else ask
  --no-passphrase    with --setup: the server file in the clear again
  --trust-fingerprint SHA256
                     trust the server's own certificate (a home NAS) with this SHA-256
                     fingerprint from now on; kept in Linkery.ini
The password comes from standard input with --password-stdin (after the book's own when the
book is guarded), else from the secret store, else from ~/.netrc ("machine HOST login USER
password PW", used only when the file is yours alone), else it is asked on the terminal;
never from Linkery.ini or an argument. Exit codes: 0 synced, 1 not synced (the reason on
standard error; a sync stopped by SIGINT or SIGTERM removes its lock on the server first),
2 wrong usage.
While Linkery has the book open, the window syncs it and linkery-cli prints the outcome.</source>
        <translation>Brings the book and its XBEL file on a WebDAV server (Nextcloud, ownCloud, a NAS, any server
with WebDAV; the file floccus keeps in browsers) to one tree: changes of both sides since the
last sync are combined, nothing is lost in a conflict (the other side's version goes to the
folder "同步冲突"), a deletion never beats a change, and the first sync only adds.
  --setup URL USER   the server file's address and the user, kept in Linkery.ini; the password
                     is asked and kept in the desktop's secret store (else for this run only)
  --insecure         with --setup: allow an address without HTTPS (a server at home)
  --allow-deletions  sync even when more than 20 % or 500 bookmarks would be deleted or overwritten
  --merge-other-file sync with a server file that is not the one this book last synced with
                     (made again elsewhere, or replaced): each side's bookmarks are only added
                     to the other's, nothing is deleted
  --passphrase-stdin the sync passphrase from standard input (the line after the password's):
                     with --setup the server file is sealed with it from now on, in the form
                     floccus reads; later syncs take it from the secret store, else ask
  --no-passphrase    with --setup: the server file in the clear again
  --trust-fingerprint SHA256
                     trust the server's own certificate (a home NAS) with this SHA-256
                     fingerprint from now on; kept in Linkery.ini
The password comes from standard input with --password-stdin (after the book's own when the
book is guarded), else from the secret store, else from ~/.netrc ("machine HOST login USER
password PW", used only when the file is yours alone), else it is asked on the terminal;
never from Linkery.ini or an argument. Exit codes: 0 synced, 1 not synced (the reason on
standard error; a sync stopped by SIGINT or SIGTERM removes its lock on the server first),
2 wrong usage.
While Linkery has the book open, the window syncs it and linkery-cli prints the outcome.</translation>
    </message>
    <message>
        <source>
Options of every command:
  --file PATH        the data file (default: DATAFILE of Linkery.ini in the program folder);
                     one that does not exist is refused
  --create           with --file, a data file that does not exist yet is a new, empty book
  --codepage NAME    the code page of the book's texts (default: CODEPAGE of Linkery.ini,
                     else the locale's)
  --password-stdin   read the password of a guarded book from standard input
  --json             one JSON object per line instead of columns
  -h, --help         this help

Folders are named by their path: \Work\Tools or /Work/Tools. Read from the left, \\ in a path
is a backslash in a name and \/ a slash in a name (\Imported\a\/b is the folder "a/b" in
"Imported"); any other \ or / separates two names, and two separators in a row hold an empty
name. Every path printed is written so and names its folder again. An item is its folder's path
and its title.
While Linkery has the book open, a change is handed to it and made there (it can be undone
there); reading commands read what it has saved.
Exit codes: 0 done, 1 failed (nothing changed), 2 wrong usage.
</source>
        <translation>
Options of every command:
  --file PATH        the data file (default: DATAFILE of Linkery.ini in the program folder);
                     one that does not exist is refused
  --create           with --file, a data file that does not exist yet is a new, empty book
  --codepage NAME    the code page of the book's texts (default: CODEPAGE of Linkery.ini,
                     else the locale's)
  --password-stdin   read the password of a guarded book from standard input
  --json             one JSON object per line instead of columns
  -h, --help         this help

Folders are named by their path: \Work\Tools or /Work/Tools. Read from the left, \\ in a path
is a backslash in a name and \/ a slash in a name (\Imported\a\/b is the folder "a/b" in
"Imported"); any other \ or / separates two names, and two separators in a row hold an empty
name. Every path printed is written so and names its folder again. An item is its folder's path
and its title.
While Linkery has the book open, a change is handed to it and made there (it can be undone
there); reading commands read what it has saved.
Exit codes: 0 done, 1 failed (nothing changed), 2 wrong usage.
</translation>
    </message>
    <message>
        <source>the secret store did not keep the sync passphrase; it serves this run only (give it with --passphrase-stdin next time)</source>
        <translation>the secret store did not keep the sync passphrase; it serves this run only (give it with --passphrase-stdin next time)</translation>
    </message>
    <message>
        <source>Sync passphrase of %1: </source>
        <translation>Sync passphrase of %1: </translation>
    </message>
    <message>
        <source>no sync passphrase given (type it on a terminal or give it with --passphrase-stdin)</source>
        <translation>no sync passphrase given (type it on a terminal or give it with --passphrase-stdin)</translation>
    </message>
    <message>
        <source>the sync is set up without a passphrase; to seal the server file with one: linkery-cli sync --setup URL USER --passphrase-stdin</source>
        <translation>the sync is set up without a passphrase; to seal the server file with one: linkery-cli sync --setup URL USER --passphrase-stdin</translation>
    </message>
</context>
<context>
    <name>linkery-cli</name>
    <message>
        <source>
An existing file is replaced only with --force; nothing is written otherwise.</source>
        <translation>
An existing file is replaced only with --force; nothing is written otherwise.</translation>
    </message>
    <message>
        <source>"%1" exists already; nothing was written (--force replaces it)</source>
        <translation>"%1" exists already; nothing was written (--force replaces it)</translation>
    </message>
    <message>
        <source>the source holds no bookmark; %1 is an empty folder</source>
        <translation>the source holds no bookmark; %1 is an empty folder</translation>
    </message>
    <message>
        <source>"%1" is a folder that holds something; -r deletes it with everything in it. Nothing deleted</source>
        <translation>"%1" is a folder that holds something; -r deletes it with everything in it. Nothing deleted</translation>
    </message>
</context>
<context>
    <name>platform::SingleInstance</name>
    <message>
        <source>the path of the folder %1 is too long for a socket</source>
        <translation>the path of the folder %1 is too long for a socket</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made: %2</source>
        <translation>the folder %1 cannot be made: %2</translation>
    </message>
    <message>
        <source>%1 is not a folder (a link is not taken)</source>
        <translation>%1 is not a folder (a link is not taken)</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>the folder %1 belongs to another user</translation>
    </message>
    <message>
        <source>others may enter the folder %1, and it cannot be closed to them</source>
        <translation>others may enter the folder %1, and it cannot be closed to them</translation>
    </message>
</context>
</TS>
