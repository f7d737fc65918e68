<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Atomicfile</name>
    <message>
        <source>the contents could not be made</source>
        <translation>无法生成内容</translation>
    </message>
    <message>
        <source>: it is a symbolic link</source>
        <translation>：它是符号链接</translation>
    </message>
</context>
<context>
    <name>Backup</name>
    <message>
        <source>The backup copy "%1" was not made: %2.</source>
        <translation>未能生成备份“%1”：%2。</translation>
    </message>
</context>
<context>
    <name>BookFile</name>
    <message>
        <source>The data file "%1" is in use by another Linkery%2, so it is not opened here: neither would see the other's changes.
Close the other one first.</source>
        <translation>数据文件“%1”正由另一个 Linkery%2 使用，所以这里不打开它：双方都看不到对方的更改。
请先关闭另一个。</translation>
    </message>
    <message>
        <source>The data file "%1" is read-only, so its book cannot be changed here. Nothing changed.</source>
        <translation>数据文件“%1”是只读的，这里不能更改其中的收藏。没有做任何改动。</translation>
    </message>
    <message>
        <source>the book was closed</source>
        <translation>收藏已关闭</translation>
    </message>
    <message>
        <source>the data file "%1" could not be read, so nothing is written to it</source>
        <translation>数据文件“%1”无法读取，所以不会写入它</translation>
    </message>
    <message>
        <source>the book is not open</source>
        <translation>收藏没有打开</translation>
    </message>
    <message>
        <source>the data file "%1" cannot be written now</source>
        <translation>现在无法写入数据文件“%1”</translation>
    </message>
    <message>
        <source>The data file "%1" could not be read, so Linkery has left it untouched.
Save the bookmarks of this session to another file?
(No discards them.)</source>
        <translation>数据文件“%1”无法读取，Linkery 没有改动它。
把这次的书签保存到另一个文件吗？
（选“否”则丢弃它们。）</translation>
    </message>
    <message>
        <source>保存数据文件</source>
        <translation>保存数据文件</translation>
    </message>
    <message>
        <source>Linkery 文件 (*.lkb *.LKB)</source>
        <translation>Linkery 文件 (*.lkb *.LKB)</translation>
    </message>
    <message>
        <source>the bookmarks of this session could not be saved anywhere:
</source>
        <translation>这次的书签无法保存到任何地方：
</translation>
    </message>
    <message>
        <source>the bookmarks of this session were saved to %1</source>
        <translation>这次的书签已保存到 %1</translation>
    </message>
    <message>
        <source>The data file "%1" was made read-only, so Linkery no longer saves over it. The changes stay in this window: 另存为... writes them to another file.</source>
        <translation>数据文件“%1”已被设为只读，所以 Linkery 不再覆盖保存它。更改保留在这个窗口中：用“另存为...”把它们写入另一个文件。</translation>
    </message>
    <message>
        <source>Another program replaced the data file "%1", and what it wrote could not be kept as a version (%2), so it was not written over.</source>
        <translation>另一个程序替换了数据文件“%1”，而它写入的内容无法保留为历史版本（%2），所以没有覆盖它。</translation>
    </message>
    <message>
        <source>The data file "%1" is read-only, so the changes of this session are not in it.
Save the bookmarks to another file?
(No discards the changes.)</source>
        <translation>数据文件“%1”是只读的，这次的更改不在其中。
把书签保存到另一个文件吗？
（选“否”将放弃这些更改。）</translation>
    </message>
    <message>
        <source>The data file "%1" is in use by another Linkery%2, so it is not written here.</source>
        <translation>数据文件“%1”正被另一个 Linkery%2 使用，所以这里不写入它。</translation>
    </message>
    <message>
        <source>The data file "%1" is read-only.</source>
        <translation>数据文件“%1”是只读的。</translation>
    </message>
</context>
<context>
    <name>Bookedits</name>
    <message>
        <source>删除 %1 个项目</source>
        <translation>删除 %1 个项目</translation>
    </message>
    <message>
        <source>请首先创建一个文件夹。</source>
        <translation>请首先创建一个文件夹。</translation>
    </message>
    <message>
        <source>there is no folder to hold it</source>
        <translation>没有可以放它的文件夹</translation>
    </message>
    <message>
        <source>标题或地址不能为空！</source>
        <translation>标题或地址不能为空！</translation>
    </message>
    <message>
        <source>the title and the address must not be empty</source>
        <translation>标题和网址不能为空</translation>
    </message>
    <message>
        <source>标题最长 %1 个字符，网址 %2 个，备注 %3 个。</source>
        <translation>标题最长 %1 个字符，网址 %2 个，备注 %3 个。</translation>
    </message>
    <message>
        <source>too long: a title holds up to %1 characters, an address %2, a remark %3</source>
        <translation>太长：标题最长 %1 个字符，网址 %2 个，备注 %3 个</translation>
    </message>
    <message>
        <source>文字中有数据文件的代码页 (%1) 无法保存的字符。</source>
        <translation>文字中有数据文件的代码页（%1）无法保存的字符。</translation>
    </message>
    <message>
        <source>the text holds characters that the book's code page (%1) cannot keep</source>
        <translation>文字中有收藏的代码页（%1）无法保存的字符</translation>
    </message>
    <message>
        <source>标题存在！</source>
        <translation>标题存在！</translation>
    </message>
    <message>
        <source>the folder already holds something of that title</source>
        <translation>文件夹中已经有这个标题</translation>
    </message>
    <message>
        <source>新建网址 %1</source>
        <translation>新建网址 %1</translation>
    </message>
    <message>
        <source>修改网址 %1</source>
        <translation>修改网址 %1</translation>
    </message>
    <message>
        <source>Folders cannot nest more than %1 levels deep; nothing changed.</source>
        <translation>文件夹最多只能嵌套 %1 层，没有做任何改动。</translation>
    </message>
    <message>
        <source>新建文件夹 %1</source>
        <translation>新建文件夹 %1</translation>
    </message>
    <message>
        <source>重命名 %1 为 %2</source>
        <translation>重命名 %1 为 %2</translation>
    </message>
    <message>
        <source>删除文件夹 %1</source>
        <translation>删除文件夹 %1</translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation>删除 %1</translation>
    </message>
    <message>
        <source>移到 %1</source>
        <translation>移到 %1</translation>
    </message>
    <message>
        <source>移到顶层</source>
        <translation>移到顶层</translation>
    </message>
    <message>
        <source>导入 %1</source>
        <translation>导入 %1</translation>
    </message>
    <message>
        <source>根目录 %1 已经存在。</source>
        <translation>根目录 %1 已经存在。</translation>
    </message>
    <message>
        <source>删除密码</source>
        <translation>删除密码</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>设置密码</translation>
    </message>
    <message>
        <source>确定要删除文件夹“%1”及其中的全部内容吗？</source>
        <translation>确定要删除文件夹“%1”及其中的全部内容吗？</translation>
    </message>
    <message>
        <source>确定要删除“%1”吗？</source>
        <translation>确定要删除“%1”吗？</translation>
    </message>
</context>
<context>
    <name>BrowserList</name>
    <message>
        <source>默认浏览器 (xdg-open)</source>
        <translation>默认浏览器（xdg-open）</translation>
    </message>
    <message>
        <source>默认浏览器 (x-www-browser)</source>
        <translation>默认浏览器（x-www-browser）</translation>
    </message>
    <message>
        <source>默认浏览器 (sensible-browser)</source>
        <translation>默认浏览器（sensible-browser）</translation>
    </message>
</context>
<context>
    <name>BrowserMenu</name>
    <message>
        <source>自定义...</source>
        <translation>自定义...</translation>
    </message>
    <message>
        <source>无法写入 </source>
        <translation>无法写入 </translation>
    </message>
    <message>
        <source>打开浏览器失败。</source>
        <translation>打开浏览器失败。</translation>
    </message>
</context>
<context>
    <name>Browsers</name>
    <message>
        <source>默认浏览器</source>
        <translation>默认浏览器</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>打开浏览器失败。</source>
        <translation>打开浏览器失败。</translation>
    </message>
</context>
<context>
    <name>Chromium</name>
    <message>
        <source>it holds no bookmark roots</source>
        <translation>其中没有书签根目录</translation>
    </message>
    <message>
        <source>The file "%1" is not a Chromium bookmark file: %2.</source>
        <translation>文件“%1”不是 Chromium 书签文件：%2。</translation>
    </message>
</context>
<context>
    <name>CliHandOver</name>
    <message>
        <source>linkery-cli: Linkery could not read the data file "%1" and keeps it untouched; nothing changed
</source>
        <translation>linkery-cli：Linkery 无法读取数据文件“%1”，没有改动它；没有做任何改动
</translation>
    </message>
    <message>
        <source>linkery-cli: the data file "%1" is read-only; nothing changed
</source>
        <translation>linkery-cli：数据文件“%1”是只读的；没有做任何改动
</translation>
    </message>
    <message>
        <source>linkery-cli: the open Linkery window keeps the book's texts in the code page %1, not %2 (--codepage); nothing changed
</source>
        <translation>linkery-cli：打开的 Linkery 窗口以代码页 %1 保存收藏的文字，而不是 %2（--codepage）；没有做任何改动
</translation>
    </message>
    <message>
        <source>linkery-cli: the change was made in the open Linkery window, which could not save it: %1. It tries again at its next change and when it closes.
</source>
        <translation>linkery-cli：更改已在打开的 Linkery 窗口中完成，但它无法保存：%1。它会在下次更改和关闭时再试。
</translation>
    </message>
</context>
<context>
    <name>CmdRestore</name>
    <message>
        <source>恢复 %1 的版本</source>
        <translation>恢复 %1 的版本</translation>
    </message>
</context>
<context>
    <name>DataFileLock</name>
    <message>
        <source>process %1</source>
        <translation>进程 %1</translation>
    </message>
    <message>
        <source>process %1 on %2</source>
        <translation>%2 上的进程 %1</translation>
    </message>
</context>
<context>
    <name>Datafile</name>
    <message>
        <source>The data file "%1" cannot be read: %2.</source>
        <translation>无法读取数据文件“%1”：%2。</translation>
    </message>
    <message>
        <source>it is damaged near byte %1</source>
        <translation>它在第 %1 字节附近已损坏</translation>
    </message>
    <message>
        <source>it is not a Linkery data file</source>
        <translation>它不是 Linkery 数据文件</translation>
    </message>
    <message>
        <source>its format version %1 is not supported</source>
        <translation>不支持它的格式版本 %1</translation>
    </message>
    <message>
        <source>it was written in a newer format that is not supported</source>
        <translation>它以不支持的更新格式写成</translation>
    </message>
    <message>
        <source>there are bytes after the end of the book, from byte %1</source>
        <translation>收藏结束之后还有数据，从第 %1 字节开始</translation>
    </message>
    <message>
        <source>there is not enough memory to read it</source>
        <translation>内存不足，无法读取</translation>
    </message>
    <message>
        <source>The data file "%1" cannot be opened: %2.</source>
        <translation>无法打开数据文件“%1”：%2。</translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation>读取时它变短了</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>它是文件夹，不是文件</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>它是空的</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>它大于 %1 MB</translation>
    </message>
    <message>
        <source>The data file "%1" cannot be written: %2.</source>
        <translation>无法写入数据文件“%1”：%2。</translation>
    </message>
</context>
<context>
    <name>Dialogbuttons</name>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>EmptyBookHint</name>
    <message>
        <source>还没有文件夹。新建一个文件夹（F8），或者导入浏览器的书签（文件 → 导入）。</source>
        <translation>还没有文件夹。新建一个文件夹（F8），或者导入浏览器的书签（文件 → 导入）。</translation>
    </message>
    <message>
        <source>新建文件夹</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>导入...</source>
        <translation>导入...</translation>
    </message>
</context>
<context>
    <name>Exchanger</name>
    <message>
        <source>导入...</source>
        <translation>导入...</translation>
    </message>
    <message>
        <source>导出...</source>
        <translation>导出...</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>文件中没有书签：%1 已作为空文件夹导入</source>
        <translation>文件中没有书签：%1 已作为空文件夹导入</translation>
    </message>
    <message>
        <source>已导入 %1 个书签、%2 个文件夹到 %3</source>
        <translation>已导入 %1 个书签、%2 个文件夹到 %3</translation>
    </message>
    <message>
        <source>已导出 %1 个书签、%2 个文件夹到 %3</source>
        <translation>已导出 %1 个书签、%2 个文件夹到 %3</translation>
    </message>
    <message>
        <source>无法打开文件夹 %1</source>
        <translation>无法打开文件夹 %1</translation>
    </message>
</context>
<context>
    <name>Exportbook</name>
    <message>
        <source>it is a symbolic link, and an export writes nothing through links</source>
        <translation>它是符号链接，导出不会通过链接写入</translation>
    </message>
    <message>
        <source>无法写入 </source>
        <translation>无法写入 </translation>
    </message>
    <message>
        <source>无法创建文件"%1".%2</source>
        <translation>无法创建文件"%1".%2</translation>
    </message>
</context>
<context>
    <name>Favorites</name>
    <message>
        <source>From Internet Explorer</source>
        <translation>来自收藏夹</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>它不存在</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>它不是文件夹</translation>
    </message>
    <message>
        <source>you have no permission to read it</source>
        <translation>您没有读取它的权限</translation>
    </message>
    <message>
        <source>its path cannot be resolved</source>
        <translation>无法解析它的路径</translation>
    </message>
    <message>
        <source>The folder "%1" cannot be read: %2.</source>
        <translation>无法读取文件夹“%1”：%2。</translation>
    </message>
</context>
<context>
    <name>Filedialog</name>
    <message>
        <source>SHGetFolderPath failed !</source>
        <translation>无法找到文件夹！</translation>
    </message>
</context>
<context>
    <name>Finder</name>
    <message>
        <source>查找</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>搜索结果</source>
        <translation>搜索结果</translation>
    </message>
    <message>
        <source>搜索重复的网址</source>
        <translation>搜索重复的网址</translation>
    </message>
    <message>
        <source>检查失效链接</source>
        <translation>检查失效链接</translation>
    </message>
    <message numerus="yes">
        <source>找到 %n 个</source>
        <translation><numerusform>找到 %n 个</numerusform></translation>
    </message>
    <message>
        <source>搜索中 ...</source>
        <translation>搜索中 ...</translation>
    </message>
    <message>
        <source>搜索中...</source>
        <translation>搜索中...</translation>
    </message>
    <message>
        <source>检查链接</source>
        <translation>检查链接</translation>
    </message>
    <message>
        <source>检查链接中 %1/%2 ...</source>
        <translation>检查链接中 %1/%2 ...</translation>
    </message>
    <message>
        <source>失效：</source>
        <translation>失效：</translation>
    </message>
    <message>
        <source>检查链接：%1 个失效，%2 个已转移</source>
        <translation>检查链接：%1 个失效，%2 个已转移</translation>
    </message>
    <message>
        <source>（没有一个服务器答复，网络可能不通：请先检查网络连接，再删除这些网址）</source>
        <translation>（没有一个服务器答复，网络可能不通：请先检查网络连接，再删除这些网址）</translation>
    </message>
    <message>
        <source>链接检查已停止：已检查 %1/%2 个网址，%3 个失效，%4 个已转移</source>
        <translation>链接检查已停止：已检查 %1/%2 个网址，%3 个失效，%4 个已转移</translation>
    </message>
    <message>
        <source>链接检查完成：%1 个网址，%2 个失效，%3 个已转移</source>
        <translation>链接检查完成：%1 个网址，%2 个失效，%3 个已转移</translation>
    </message>
    <message>
        <source>这一项已不在书中</source>
        <translation>这一项已不在书中</translation>
    </message>
    <message>
        <source>采用新地址</source>
        <translation>采用新地址</translation>
    </message>
    <message numerus="yes">
        <source>%n 个网址已改为新地址</source>
        <translation><numerusform>%n 个网址已改为新地址</numerusform></translation>
    </message>
    <message>
        <source>Are you sure to delete the selected item(s) ?</source>
        <translation>确定要删除所选的项目吗？</translation>
    </message>
    <message>
        <source>这台电脑似乎没有连上网络，检查已停止；没有网址因此被判为失效。</source>
        <translation>这台电脑似乎没有连上网络，检查已停止；没有网址因此被判为失效。</translation>
    </message>
    <message>
        <source>检查链接：</source>
        <translation>检查链接：</translation>
    </message>
    <message>
        <source>网页内容</source>
        <translation>网页内容</translation>
    </message>
    <message>
        <source>服务器答复 </source>
        <translation>服务器答复 </translation>
    </message>
    <message numerus="yes">
        <source>Are you sure to delete the selected %n item(s) ?</source>
        <translation><numerusform>确定要删除所选的 %n 个项目吗？</numerusform></translation>
    </message>
</context>
<context>
    <name>Firefox</name>
    <message>
        <source>From Mozilla Firefox</source>
        <translation>来自 Firefox</translation>
    </message>
    <message>
        <source>The Firefox database is locked (database is locked): Firefox or another program is using it.
Please close Firefox and try again.</source>
        <translation>Firefox 数据库已被锁定：Firefox 或其它程序正在使用它。
请关闭 Firefox 后再试。</translation>
    </message>
    <message>
        <source>Can't open database!

%1: %2</source>
        <translation>无法打开数据库！

%1：%2</translation>
    </message>
    <message>
        <source>SQL error: %1

%2.</source>
        <translation>SQL 错误：%1

%2。</translation>
    </message>
    <message>
        <source>%1: it holds more than %2 entries, more than Linkery reads.</source>
        <translation>%1：其中有超过 %2 个条目，超过了 Linkery 能读取的数量。</translation>
    </message>
    <message>
        <source>%1: %2 is not a table.</source>
        <translation>%1：%2 不是数据表。</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>it shrank while being read</source>
        <translation>读取时它变小了</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是文件夹</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>No such file</source>
        <translation>文件不存在</translation>
    </message>
</context>
<context>
    <name>FirefoxBackup</name>
    <message>
        <source>From Firefox backup %1</source>
        <translation>来自 Firefox 备份 %1</translation>
    </message>
    <message>
        <source>it holds no Firefox bookmark tree</source>
        <translation>其中没有 Firefox 书签树</translation>
    </message>
    <message>
        <source>it does not start as a Firefox LZ4 file does</source>
        <translation>它的开头不是 Firefox LZ4 文件的开头</translation>
    </message>
    <message>
        <source>it would unpack to more than %1 MB</source>
        <translation>解压后会超过 %1 MB</translation>
    </message>
    <message>
        <source>its header gives a wrong size; the file is damaged</source>
        <translation>文件头中的大小不对；文件已损坏</translation>
    </message>
    <message>
        <source>its LZ4 data is damaged</source>
        <translation>它的 LZ4 数据已损坏</translation>
    </message>
    <message>
        <source>The file "%1" is not a Firefox bookmark backup: %2.</source>
        <translation>文件“%1”不是 Firefox 书签备份：%2。</translation>
    </message>
</context>
<context>
    <name>FloccusXbel</name>
    <message>
        <source>its folders nest deeper than %1 levels</source>
        <translation>其中的文件夹嵌套超过 %1 层</translation>
    </message>
</context>
<context>
    <name>FolderPropertiesDialog</name>
    <message>
        <source>名称:</source>
        <translation>名称:</translation>
    </message>
    <message>
        <source>位置:</source>
        <translation>位置:</translation>
    </message>
    <message>
        <source>包含:</source>
        <translation>包含:</translation>
    </message>
</context>
<context>
    <name>Folderrules</name>
    <message>
        <source>Name cannot contain any of following characters:
</source>
        <translation>名称不能包含下列任何字符：
</translation>
    </message>
    <message>
        <source>The name is too long!</source>
        <translation>名称太长！</translation>
    </message>
    <message>
        <source>The name has existed!</source>
        <translation>名称已经存在！</translation>
    </message>
    <message>
        <source>NewFolder%1</source>
        <translation>新建文件夹%1</translation>
    </message>
</context>
<context>
    <name>Folderviews</name>
    <message numerus="yes">
        <source>%n 个项目</source>
        <translation><numerusform>%n 个项目</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n 个项目选择</source>
        <translation><numerusform>已选择 %n 个项目</numerusform></translation>
    </message>
</context>
<context>
    <name>Frmimport</name>
    <message>
        <source>The file does not exist!</source>
        <translation>文件不存在！</translation>
    </message>
    <message>
        <source>Folder name - "%1" has existed!</source>
        <translation>文件夹“%1”已经存在！</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>打开帮助文件失败！</source>
        <translation>打开帮助文件失败！</translation>
    </message>
    <message>
        <source>没有能显示帮助的浏览器。帮助文件在：</source>
        <translation>没有能显示帮助的浏览器。帮助文件在：</translation>
    </message>
</context>
<context>
    <name>HelpCommands</name>
    <message>
        <source>内容</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>关于...</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>帮助(&amp;H)</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>%1: the folder cannot be made</source>
        <translation>%1：无法创建文件夹</translation>
    </message>
</context>
<context>
    <name>Import</name>
    <message>
        <source>bookmark HTML file</source>
        <translation>书签 HTML 文件</translation>
    </message>
    <message>
        <source>The file "%1" is not a %2: nothing in it is of that format.</source>
        <translation>文件“%1”不是%2：其中没有这种格式的内容。</translation>
    </message>
</context>
<context>
    <name>ImportTree</name>
    <message>
        <source>From %1</source>
        <translation>来自 %1</translation>
    </message>
    <message>
        <source>Folders nested more than %1 levels deep were not imported</source>
        <translation>嵌套超过 %1 层的文件夹没有导入</translation>
    </message>
    <message>
        <source>; their bookmarks are in the deepest folder above them.</source>
        <translation>；其中的书签放在它们上面最深的文件夹里。</translation>
    </message>
    <message>
        <source>1 text was longer than Linkery keeps and was cut</source>
        <translation>有 1 段文字超过 Linkery 能保存的长度，已被截短</translation>
    </message>
    <message>
        <source>%1 texts were longer than Linkery keeps and were cut</source>
        <translation>有 %1 段文字超过 Linkery 能保存的长度，已被截短</translation>
    </message>
    <message>
        <source>: titles and folder names to %1 characters, addresses to %2, remarks to %3.</source>
        <translation>：标题和文件夹名称截为 %1 个字符，网址 %2 个，备注 %3 个。</translation>
    </message>
    <message>
        <source>The file "%1" cannot be read: %2.</source>
        <translation>无法读取文件“%1”：%2。</translation>
    </message>
    <message>
        <source>%1 texts hold characters that the code page %2 cannot keep; they would be stored with '?' in their place.</source>
        <translation>有 %1 段文字包含代码页 %2 无法保存的字符；这些字符会被保存为“?”。</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>: the name or value cannot be stored in an INI file</source>
        <translation>：这个名称或值无法保存在 INI 文件中</translation>
    </message>
    <message>
        <source>: it cannot be read</source>
        <translation>：无法读取</translation>
    </message>
</context>
<context>
    <name>Jsonbookmarks</name>
    <message>
        <source>%1 at byte %2</source>
        <translation>%1（第 %2 字节）</translation>
    </message>
    <message>
        <source>it holds no JSON object</source>
        <translation>其中没有 JSON 对象</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>它大于 %1 MB</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>语言将在下次启动 Linkery 时更改。</source>
        <translation>语言将在下次启动 Linkery 时更改。</translation>
    </message>
</context>
<context>
    <name>LinkCheck</name>
    <message>
        <source>not checked</source>
        <translation>未检查</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>not a web address, not checked</source>
        <translation>不是网页地址，未检查</translation>
    </message>
    <message>
        <source>moved permanently to %1</source>
        <translation>已永久转移到 %1</translation>
    </message>
    <message>
        <source>redirected to %1</source>
        <translation>转到 %1</translation>
    </message>
    <message>
        <source> at %1</source>
        <translation>，位于 %1</translation>
    </message>
</context>
<context>
    <name>LinkChecker</name>
    <message>
        <source>this system offers no TLS</source>
        <translation>本系统不支持 TLS</translation>
    </message>
    <message>
        <source>the server's answer is not HTTP</source>
        <translation>服务器的答复不是 HTTP</translation>
    </message>
    <message>
        <source>the header of the server's answer is longer than %1 KB</source>
        <translation>服务器答复的头部超过 %1 KB</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Linkery is already running but does not answer. Wait until it does, or end it, and start Linkery again.</source>
        <translation>Linkery 已经在运行，但没有响应。请等它响应，或者结束它，再启动 Linkery。</translation>
    </message>
    <message>
        <source>Linkery runs without its hand-over: %1, and it uses no folder that others can write instead. linkery-cli cannot reach this window (it refuses to change the open book), and another start opens a window of its own.</source>
        <translation>Linkery 在没有交接的情况下运行：%1，而且它不会改用别人能写入的文件夹。linkery-cli 无法联系这个窗口（它会拒绝更改打开的收藏），再次启动会打开一个自己的窗口。</translation>
    </message>
    <message>
        <source>Usage: linkery [--help | --version | linkery://add?url=ADDRESS[&amp;title=TITLE][&amp;remark=REMARK]]

Opens the Linkery window; a Linkery already running is brought to the front.
A linkery:// address opens the new bookmark dialog filled with its fields.

  -h, --help   show this help and end
  --version    show the version and end

linkery-cli works on the bookmarks from a terminal (linkery-cli --help).
</source>
        <translation>用法：linkery [--help | --version | linkery://add?url=网址[&amp;title=标题][&amp;remark=备注]]

打开 Linkery 窗口；已在运行的 Linkery 会被带到最前面。
linkery:// 地址会打开“新网址”对话框，并填好其中的字段。

  -h, --help   显示本帮助后结束
  --version    显示版本后结束

linkery-cli 在终端里处理书签（linkery-cli --help）。
</translation>
    </message>
</context>
<context>
    <name>Mergefile</name>
    <message>
        <source>The data file "%1" cannot be read: it does not exist.</source>
        <translation>无法读取数据文件“%1”：它不存在。</translation>
    </message>
    <message>
        <source>The data file "%1" cannot be merged: its folders nest %2 levels deep, and below the import folder there is room for %3.</source>
        <translation>无法合并数据文件“%1”：它的文件夹嵌套 %2 层，而导入文件夹之下只能容纳 %3 层。</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>打开文件夹</source>
        <translation>打开文件夹</translation>
    </message>
</context>
<context>
    <name>Moverules</name>
    <message>
        <source>Can not move to this folder!</source>
        <translation>不能移动到这个文件夹！</translation>
    </message>
    <message>
        <source>Can not move '%1', same folder!</source>
        <translation>不能移动“%1”：已在同一个文件夹中！</translation>
    </message>
    <message>
        <source>The name has existed, can not move!</source>
        <translation>名称已经存在，无法移动！</translation>
    </message>
</context>
<context>
    <name>Netrc</name>
    <message>
        <source>%1 is not used: %2</source>
        <translation>没有使用 %1：%2</translation>
    </message>
    <message>
        <source>%1 is not used: it must be yours alone (chmod 600 %1)</source>
        <translation>没有使用 %1：它必须只属于你自己（chmod 600 %1）</translation>
    </message>
</context>
<context>
    <name>Organiser</name>
    <message>
        <source>+ 网址...</source>
        <translation>+ 网址...</translation>
    </message>
    <message>
        <source>+ 子目录</source>
        <translation>+ 子目录</translation>
    </message>
    <message>
        <source>+ 根目录</source>
        <translation>+ 根目录</translation>
    </message>
    <message>
        <source>移到...</source>
        <translation>移到...</translation>
    </message>
    <message>
        <source>+ 网址</source>
        <translation>+ 网址</translation>
    </message>
    <message>
        <source>移到</source>
        <translation>移到</translation>
    </message>
    <message>
        <source>创建新网址项目</source>
        <translation>创建新网址项目</translation>
    </message>
    <message>
        <source>创建一个子目录</source>
        <translation>创建一个子目录</translation>
    </message>
    <message>
        <source>创建一个根目录</source>
        <translation>创建一个根目录</translation>
    </message>
    <message>
        <source>+子目录</source>
        <translation>+ 子目录</translation>
    </message>
    <message>
        <source>+根目录</source>
        <translation>+ 根目录</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>属性...</source>
        <translation>属性...</translation>
    </message>
    <message>
        <source>+ 目录</source>
        <translation>+ 子目录</translation>
    </message>
    <message>
        <source>复制地址</source>
        <translation>复制地址</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected category and all its contents ?</source>
        <translation>确定要删除所选的文件夹及其全部内容吗？</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected item(s) ?</source>
        <translation>确定要删除所选的项目吗？</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>重命名</translation>
    </message>
</context>
<context>
    <name>PageAddress</name>
    <message>
        <source>not a linkery: address</source>
        <translation>这不是 linkery: 地址。</translation>
    </message>
    <message>
        <source>the linkery: address is too long</source>
        <translation>linkery: 地址太长。</translation>
    </message>
    <message>
        <source>the linkery: address names no action (linkery://add?url=...)</source>
        <translation>linkery: 地址没有说明要做什么（应为 linkery://add?url=...）。</translation>
    </message>
    <message>
        <source>unknown action "%1" in the linkery: address (only "add" is known)</source>
        <translation>linkery: 地址中的操作“%1”无法识别（只有 add）。</translation>
    </message>
    <message>
        <source>the linkery: address is malformed: "%1" is no percent-escape</source>
        <translation>linkery: 地址格式错误：“%1”不是正确的 % 编码。</translation>
    </message>
    <message>
        <source>the linkery: address is malformed: %1 is given more than once</source>
        <translation>linkery: 地址格式错误：%1 出现了不止一次。</translation>
    </message>
    <message>
        <source>the linkery: address is malformed: %1 is no UTF-8 text</source>
        <translation>linkery: 地址格式错误：%1 不是 UTF-8 文字。</translation>
    </message>
    <message>
        <source>the linkery: address gives no page address (url=...)</source>
        <translation>linkery: 地址中没有网址（url=...）。</translation>
    </message>
    <message>
        <source>"%1" is not a valid web address</source>
        <translation>“%1”不是正确的网址。</translation>
    </message>
    <message>
        <source>only http:, https: and ftp: addresses can be added, not "%1:"</source>
        <translation>只能添加 http:、https: 和 ftp: 网址，不能添加“%1:”地址。</translation>
    </message>
    <message>
        <source>the address has %1 characters; an item's address holds at most %2</source>
        <translation>网址有 %1 个字符，超过了 %2 个字符的限制。</translation>
    </message>
    <message>
        <source>The title was longer than %1 characters and was cut.</source>
        <translation>标题超过 %1 个字符，只保留了前面的部分。</translation>
    </message>
    <message>
        <source>The remark was longer than %1 characters and was cut.</source>
        <translation>备注超过 %1 个字符，只保留了前面的部分。</translation>
    </message>
</context>
<context>
    <name>PageKeeper</name>
    <message>
        <source>网页副本无法打开：%1</source>
        <translation>网页副本无法打开：%1</translation>
    </message>
    <message>
        <source>打开网页副本</source>
        <translation>打开网页副本</translation>
    </message>
    <message>
        <source>保存网页副本</source>
        <translation>保存网页副本</translation>
    </message>
    <message>
        <source>网页副本...</source>
        <translation>网页副本...</translation>
    </message>
    <message>
        <source>保存网页副本 %1 / %2
%3</source>
        <translation>保存网页副本 %1 / %2
%3</translation>
    </message>
    <message>
        <source>已保存 %1 个网页副本，%2 个失败</source>
        <translation>已保存 %1 个网页副本，%2 个失败</translation>
    </message>
    <message>
        <source>已停止：</source>
        <translation>已停止：</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>这个网页还没有副本。</source>
        <translation>这个网页还没有副本。</translation>
    </message>
    <message>
        <source>网页副本无法写出：%1</source>
        <translation>网页副本无法写出：%1</translation>
    </message>
</context>
<context>
    <name>Pagehandover</name>
    <message>
        <source>Linkery: already running; </source>
        <translation>Linkery：已经在运行；</translation>
    </message>
    <message>
        <source> in %1</source>
        <translation>，放在 %1 中</translation>
    </message>
    <message>
        <source>the page was handed over: 新网址 opened there for "%1" &lt;%2&gt;%3, waiting for 确定</source>
        <translation>网页已交给它：那里为“%1” &lt;%2&gt;%3 打开了“新网址”，等待“确定”</translation>
    </message>
    <message>
        <source>the page was handed over: 新网址 opens there once its window is up</source>
        <translation>网页已交给它：它的窗口出现后会打开“新网址”</translation>
    </message>
    <message>
        <source>the page was handed over and refused: %1</source>
        <translation>网页已交给它，但被拒绝：%1</translation>
    </message>
    <message>
        <source>it is waiting for an answer in one of its windows and did not take the page; answer it and try again</source>
        <translation>它的一个窗口正在等待回答，没有接收网页；请先回答，再试一次</translation>
    </message>
    <message>
        <source>it did not take the page</source>
        <translation>它没有接收网页</translation>
    </message>
</context>
<context>
    <name>Regularfile</name>
    <message>
        <source>it is a folder</source>
        <translation>它是文件夹</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>它大于 %1 MB</translation>
    </message>
</context>
<context>
    <name>Resultlist</name>
    <message>
        <source>标题</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>网址</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>检查结果</source>
        <translation>检查结果</translation>
    </message>
</context>
<context>
    <name>ResultsPane</name>
    <message>
        <source>搜索结果</source>
        <translation>搜索结果</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>停止检查链接</source>
        <translation>停止检查链接</translation>
    </message>
    <message>
        <source>没有找到</source>
        <translation>没有找到</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>转到文件夹</source>
        <translation>转到文件夹</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>采用新地址</source>
        <translation>采用新地址</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>已检查 %1/%2</source>
        <translation>已检查 %1/%2</translation>
    </message>
</context>
<context>
    <name>SealedFile</name>
    <message>
        <source>这个文件没有加密。</source>
        <translation>这个文件没有加密。</translation>
    </message>
    <message>
        <source>这个加密文件是更新版本的 Linkery 写的，这个版本打不开它。</source>
        <translation>这个加密文件是更新版本的 Linkery 写的，这个版本打不开它。</translation>
    </message>
    <message>
        <source>这个加密文件不完整（被截断了），无法打开。</source>
        <translation>这个加密文件不完整（被截断了），无法打开。</translation>
    </message>
    <message>
        <source>这个加密文件的文件头已损坏，无法打开。</source>
        <translation>这个加密文件的文件头已损坏，无法打开。</translation>
    </message>
    <message>
        <source>密码不对。</source>
        <translation>密码不对。</translation>
    </message>
    <message>
        <source>这个加密文件的内容已损坏或被改动过，无法打开。</source>
        <translation>这个加密文件的内容已损坏或被改动过，无法打开。</translation>
    </message>
    <message>
        <source>无法解密：系统无法提供所需的内存。</source>
        <translation>无法解密：系统无法提供所需的内存。</translation>
    </message>
</context>
<context>
    <name>SearchPanel</name>
    <message>
        <source>查找</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>查找文本:</source>
        <translation>查找文本:</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>网址</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>网页内容</source>
        <translation>网页内容</translation>
    </message>
</context>
<context>
    <name>Searchpanel</name>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>无法写入 </source>
        <translation>无法写入 </translation>
    </message>
</context>
<context>
    <name>SyncEngine</name>
    <message>
        <source>服务器文件的地址不完整（例如 https://服务器/remote.php/dav/files/用户/bookmarks.xbel）。</source>
        <translation>服务器文件的地址不完整（例如 https://服务器/remote.php/dav/files/用户/bookmarks.xbel）。</translation>
    </message>
    <message>
        <source>地址不是 HTTPS。要使用不加密的服务器，请在同步设置中允许。</source>
        <translation>地址不是 HTTPS。要使用不加密的服务器，请在同步设置中允许。</translation>
    </message>
    <message>
        <source>只能用 HTTPS 地址同步。</source>
        <translation>只能用 HTTPS 地址同步。</translation>
    </message>
    <message>
        <source>同步已停止。</source>
        <translation>同步已停止。</translation>
    </message>
    <message>
        <source>服务器上的书签文件正由另一个程序同步，稍后再试。</source>
        <translation>服务器上的书签文件正由另一个程序同步，稍后再试。</translation>
    </message>
    <message>
        <source>本机的书签 %1 个（共 %2 个）</source>
        <translation>本机的书签 %1 个（共 %2 个）</translation>
    </message>
    <message>
        <source>服务器上的书签 %1 个（共 %2 个）</source>
        <translation>服务器上的书签 %1 个（共 %2 个）</translation>
    </message>
    <message>
        <source>和</source>
        <translation>和</translation>
    </message>
    <message>
        <source>服务器上的文件一直在被修改，稍后再试。</source>
        <translation>服务器上的文件一直在被修改，稍后再试。</translation>
    </message>
    <message>
        <source>无法保存历史版本（%1）。</source>
        <translation>无法保存历史版本（%1）。</translation>
    </message>
    <message>
        <source>无法保存数据文件（%1）。</source>
        <translation>无法保存数据文件（%1）。</translation>
    </message>
    <message>
        <source>同步完成，没有更改。</source>
        <translation>同步完成，没有更改。</translation>
    </message>
    <message>
        <source>同步完成：本机 %1 处更改，服务器 %2 处更改。</source>
        <translation>同步完成：本机 %1 处更改，服务器 %2 处更改。</translation>
    </message>
    <message>
        <source>无法写入同步记录：%1</source>
        <translation>无法写入同步记录：%1</translation>
    </message>
    <message>
        <source>与服务器的连接中断了。</source>
        <translation>与服务器的连接中断了。</translation>
    </message>
    <message>
        <source>服务器没有及时回答。</source>
        <translation>服务器没有及时回答。</translation>
    </message>
    <message>
        <source>无法连接服务器（%1）。</source>
        <translation>无法连接服务器（%1）。</translation>
    </message>
    <message>
        <source>服务器不接受用户名或密码（401）。</source>
        <translation>服务器不接受用户名或密码（401）。</translation>
    </message>
    <message>
        <source>服务器不允许访问这个文件（403）。</source>
        <translation>服务器不允许访问这个文件（403）。</translation>
    </message>
    <message>
        <source>服务器上没有这个文件夹（%1）。</source>
        <translation>服务器上没有这个文件夹（%1）。</translation>
    </message>
    <message>
        <source>服务器上没有这个地址（%1）。</source>
        <translation>服务器上没有这个地址（%1）。</translation>
    </message>
    <message>
        <source>服务器空间不足（507）。</source>
        <translation>服务器空间不足（507）。</translation>
    </message>
    <message>
        <source>服务器把地址转到了 %1（%2）。</source>
        <translation>服务器把地址转到了 %1（%2）。</translation>
    </message>
    <message>
        <source>服务器回答 %1。</source>
        <translation>服务器回答 %1。</translation>
    </message>
    <message>
        <source>同步已暂停：服务器上的书签文件已有 %1 个书签，这本书签有 %2 个。确认后两边的书签会互相补充，不会删除。</source>
        <translation>同步已暂停：服务器上的书签文件已有 %1 个书签，这份收藏有 %2 个。确认后两边的书签会互相补充，不会删除。</translation>
    </message>
    <message>
        <source>同步已暂停：服务器上的书签文件不是这本书签上次同步的那个（在别处重新建立或被替换了）。确认后才会同步，两边的书签只会互相补充，不会删除。</source>
        <translation>同步已暂停：服务器上的书签文件不是这份收藏上次同步的那个（在别处重新建立或被替换了）。确认后才会同步，两边的书签只会互相补充，不会删除。</translation>
    </message>
    <message>
        <source>同步已暂停：这本书签上次同步的服务器文件不见了。确认后才会用这本书签重新建立它。</source>
        <translation>同步已暂停：这份收藏上次同步的服务器文件不见了。确认后才会用这份收藏重新建立它。</translation>
    </message>
    <message>
        <source>同步已暂停：这次同步会删除或改写%1。确认后才会同步。</source>
        <translation>同步已暂停：这次同步会删除或改写%1。确认后才会同步。</translation>
    </message>
    <message>
        <source>服务器没有在时限内答完（超时），已放弃。</source>
        <translation>服务器没有在时限内答完（超时），已放弃。</translation>
    </message>
    <message>
        <source>服务器上的文件大于 %1 MB，不能同步。</source>
        <translation>服务器上的文件大于 %1 MB，不能同步。</translation>
    </message>
    <message>
        <source>服务器的证书不受信任（SHA-256 指纹 %1）。</source>
        <translation>服务器的证书不受信任（SHA-256 指纹 %1）。</translation>
    </message>
    <message>
        <source>服务器上的书签文件是加密的，请在“同步…”中填写它的同步口令。</source>
        <translation>服务器上的书签文件是加密的，请在“同步…”中填写它的同步口令。</translation>
    </message>
    <message>
        <source>服务器上的书签文件没有加密，而这里设置了同步口令，文件没有被改动。要加密它，先在服务器上删除这个文件，再同步一次；否则请去掉同步口令。</source>
        <translation>服务器上的书签文件没有加密，而这里设置了同步口令，文件没有被改动。要加密它，先在服务器上删除这个文件，再同步一次；否则请去掉同步口令。</translation>
    </message>
    <message>
        <source>同步口令打不开服务器上的书签文件（口令不对，或者文件被改动过）。</source>
        <translation>同步口令打不开服务器上的书签文件（口令不对，或者文件被改动过）。</translation>
    </message>
    <message>
        <source>服务器上的书签文件像是加密的，但已经损坏，无法读取。</source>
        <translation>服务器上的书签文件像是加密的，但已经损坏，无法读取。</translation>
    </message>
    <message>
        <source>无法用同步口令加密书签文件。</source>
        <translation>无法用同步口令加密书签文件。</translation>
    </message>
    <message numerus="yes">
        <source>%n 处冲突，服务器的版本放在“%1”中。</source>
        <translation><numerusform>%n 处冲突，服务器的版本放在“%1”中。</numerusform></translation>
    </message>
</context>
<context>
    <name>Synccommand</name>
    <message>
        <source>Password of %1 at %2: </source>
        <translation>%1 在 %2 的密码：</translation>
    </message>
</context>
<context>
    <name>Syncengine</name>
    <message>
        <source>同步失败：</source>
        <translation>同步失败：</translation>
    </message>
    <message>
        <source>服务器上的文件不是书签文件（%1）。</source>
        <translation>服务器上的文件不是书签文件（%1）。</translation>
    </message>
    <message>
        <source>合并后的文件夹层次太深。</source>
        <translation>合并后的文件夹层次太深。</translation>
    </message>
    <message>
        <source>上次同步 %1：%2</source>
        <translation>上次同步 %1：%2</translation>
    </message>
    <message>
        <source>%1 cannot be renamed</source>
        <translation>无法重命名 %1</translation>
    </message>
</context>
<context>
    <name>Syncer</name>
    <message>
        <source>同步</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>同步...</source>
        <translation>同步...</translation>
    </message>
    <message>
        <source>同步尚未设置：选项 → 同步...</source>
        <translation>同步尚未设置：选项 → 同步...</translation>
    </message>
    <message>
        <source>这本书签现在不能同步（数据文件无法读取或是只读的）。</source>
        <translation>这份收藏现在不能同步（数据文件无法读取或是只读的）。</translation>
    </message>
    <message>
        <source>%1 在 %2 的密码：</source>
        <translation>%1 在 %2 的密码：</translation>
    </message>
    <message>
        <source>同步需要密码：选项 → 同步...</source>
        <translation>同步需要密码：选项 → 同步...</translation>
    </message>
    <message>
        <source>正在同步...</source>
        <translation>正在同步...</translation>
    </message>
    <message>
        <source>the book is read-only</source>
        <translation>收藏是只读的</translation>
    </message>
    <message>
        <source>同步是为另一个数据文件（%1）设置的；要同步这本书签，请在 选项 → 同步... 中为它设置。</source>
        <translation>同步是为另一个数据文件（%1）设置的；要同步这份收藏，请在 选项 → 同步... 中为它设置。</translation>
    </message>
    <message numerus="yes">
        <source>其他电脑上添加的 %n 个书签会在那里被删除</source>
        <translation><numerusform>其他电脑上添加的 %n 个书签会在那里被删除</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>其他电脑上删除的 %n 个书签会在那里回来</source>
        <translation><numerusform>其他电脑上删除的 %n 个书签会在那里回来</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>其他电脑上的 %n 处修改会在那里被撤回</source>
        <translation><numerusform>其他电脑上的 %n 处修改会在那里被撤回</numerusform></translation>
    </message>
    <message>
        <source>撤销这次同步，下次同步时也会改变其他电脑上的书签：%1。
撤销之前的书签保存在历史版本中。仍然撤销吗？</source>
        <translation>撤销这次同步，下次同步时也会改变其他电脑上的书签：%1。
撤销之前的书签保存在历史版本中。仍然撤销吗？</translation>
    </message>
    <message>
        <source>，</source>
        <translation>，</translation>
    </message>
    <message>
        <source>无法保存历史版本（%1），同步没有撤销。</source>
        <translation>无法保存历史版本（%1），同步没有撤销。</translation>
    </message>
    <message>
        <source>要同步，请在“选项 → 同步...”中点“立即同步”，在那里确认。</source>
        <translation>要同步，请在“选项 → 同步...”中点“立即同步”，在那里确认。</translation>
    </message>
    <message>
        <source>服务器上的书签文件已有 %1 个书签。第一次同步会把它们和这本书签的 %2 个书签合在一起，不会删除任何书签。
现在同步吗？</source>
        <translation>服务器上的书签文件已有 %1 个书签。第一次同步会把它们和这份收藏的 %2 个书签合在一起，不会删除任何书签。
现在同步吗？</translation>
    </message>
    <message>
        <source>服务器上的书签文件不是这本书签上次同步的那个：它可能在另一台电脑上重新建立了，或被替换了。
仍然同步吗？两边的书签会互相补充，不会删除任何书签。</source>
        <translation>服务器上的书签文件不是这份收藏上次同步的那个：它可能在另一台电脑上重新建立了，或被替换了。
仍然同步吗？两边的书签会互相补充，不会删除任何书签。</translation>
    </message>
    <message>
        <source>这次同步会删除或改写本机 %1 个书签（共 %2 个）和服务器上 %3 个书签（共 %4 个）。
同步之前的书签保存在历史版本中。仍然同步吗？</source>
        <translation>这次同步会删除或改写本机 %1 个书签（共 %2 个）和服务器上 %3 个书签（共 %4 个）。
同步之前的书签保存在历史版本中。仍然同步吗？</translation>
    </message>
    <message>
        <source>服务器的证书没有受信任的机构担保。
SHA-256 指纹：%1

只有在服务器上看到的证书指纹与此相同时（例如家里的 NAS 自己的证书），才应信任它。信任这个证书，并用它同步吗？</source>
        <translation>服务器的证书没有受信任的机构担保。
SHA-256 指纹：%1

只有在服务器上看到的证书指纹与此相同时（例如家里的 NAS 自己的证书），才应信任它。信任这个证书，并用它同步吗？</translation>
    </message>
    <message>
        <source>同步还没有为这个数据文件设置：选项 → 同步...</source>
        <translation>同步还没有为这个数据文件设置：选项 → 同步...</translation>
    </message>
    <message>
        <source>%1 的同步口令（服务器上的文件用它加密）：</source>
        <translation>%1 的同步口令（服务器上的文件用它加密）：</translation>
    </message>
    <message>
        <source>同步需要同步口令：选项 → 同步...</source>
        <translation>同步需要同步口令：选项 → 同步...</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>关于 Linkery</source>
        <translation>关于 Linkery</translation>
    </message>
    <message>
        <source>版本 %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>个人网址收藏管理程序</source>
        <translation>个人网址收藏管理程序</translation>
    </message>
    <message>
        <source>运行于 %1</source>
        <translation>运行于 %1</translation>
    </message>
    <message>
        <source>数据文件:</source>
        <translation>数据文件:</translation>
    </message>
    <message>
        <source>使用手册: 未安装</source>
        <translation>使用手册：未安装</translation>
    </message>
    <message>
        <source>使用手册: %1</source>
        <translation>使用手册：%1</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>TfrmAddBrowser</name>
    <message>
        <source>添加浏览器</source>
        <translation>添加浏览器</translation>
    </message>
    <message>
        <source>浏览器...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>名称:</source>
        <translation>名称:</translation>
    </message>
    <message>
        <source>程序:</source>
        <translation>程序:</translation>
    </message>
    <message>
        <source>程序文件 (*)</source>
        <translation>程序文件 (*)</translation>
    </message>
    <message>
        <source>请输入名称和程序路径！</source>
        <translation>请输入名称和程序路径！</translation>
    </message>
</context>
<context>
    <name>TfrmCusBrowser</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>定义浏览器</source>
        <translation>定义浏览器</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>默认值</source>
        <translation>默认值</translation>
    </message>
    <message>
        <source>编辑...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>浏览器属性</source>
        <translation>浏览器属性</translation>
    </message>
    <message>
        <source>This is default browser, can not be delete.</source>
        <translation>这是默认浏览器，不能删除。</translation>
    </message>
    <message>
        <source>您确定要删除这个项目吗?</source>
        <translation>您确定要删除这个项目吗？</translation>
    </message>
    <message>
        <source>无法写入 </source>
        <translation>无法写入 </translation>
    </message>
</context>
<context>
    <name>TfrmEntry</name>
    <message>
        <source>检验</source>
        <translation>检验</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>密码:</translation>
    </message>
    <message>
        <source>密码不正确！</source>
        <translation>密码不正确！</translation>
    </message>
</context>
<context>
    <name>TfrmExport</name>
    <message>
        <source>输出</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>每个URL项设置单独的快捷方式</source>
        <translation>每个网址一个快捷方式文件（.url）</translation>
    </message>
    <message>
        <source>单个书签文件涵盖所有的URL项目</source>
        <translation>单个书签 HTML 文件，包含所有网址</translation>
    </message>
    <message>
        <source>单个 XBEL 书签文件涵盖所有的URL项目</source>
        <translation>单个 XBEL 书签文件，包含所有网址</translation>
    </message>
    <message>
        <source>目标文件夹:</source>
        <translation>目标文件夹:</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>请选择目录</source>
        <translation>请选择目录</translation>
    </message>
    <message>
        <source>The destination folder does not exist!</source>
        <translation>目标文件夹不存在！</translation>
    </message>
    <message>
        <source>文件 %1 已存在，要替换它吗？</source>
        <translation>文件 %1 已存在，要替换它吗？</translation>
    </message>
</context>
<context>
    <name>TfrmFolder</name>
    <message>
        <source>文件夹属性</source>
        <translation>文件夹属性</translation>
    </message>
    <message numerus="yes">
        <source>%n URL 项目</source>
        <translation><numerusform>%n 个网址</numerusform></translation>
    </message>
    <message>
        <source> , </source>
        <translation>，</translation>
    </message>
    <message numerus="yes">
        <source>%n 文件夹</source>
        <translation><numerusform>%n 个文件夹</numerusform></translation>
    </message>
</context>
<context>
    <name>TfrmHistory</name>
    <message>
        <source>历史版本</source>
        <translation>历史版本</translation>
    </message>
    <message>
        <source>数据文件保存之前的版本。恢复一个版本后可以用“撤销”回到现在的书签。</source>
        <translation>数据文件保存之前的版本。恢复一个版本后可以用“撤销”回到现在的书签。</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>网址</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>恢复 %1 的版本</source>
        <translation>恢复 %1 的版本</translation>
    </message>
    <message>
        <source>已恢复 %1 的版本；“撤销”可回到恢复之前。</source>
        <translation>已恢复 %1 的版本；“撤销”可回到恢复之前。</translation>
    </message>
</context>
<context>
    <name>TfrmImport</name>
    <message>
        <source>浏览...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>从Internet Explorer收藏夹</source>
        <translation>收藏夹（.url 快捷方式文件）</translation>
    </message>
    <message>
        <source>IE收藏夹:</source>
        <translation>收藏夹:</translation>
    </message>
    <message>
        <source>从 Mozilla Firefox 书签文件</source>
        <translation>Firefox（places.sqlite，需先关闭 Firefox）</translation>
    </message>
    <message>
        <source>Firefox 书签文件:</source>
        <translation>Firefox 数据库:</translation>
    </message>
    <message>
        <source>从 Mozilla Firefox 书签备份（Firefox 运行时也可导入）</source>
        <translation>Firefox 书签备份（Firefox 运行时也可导入）</translation>
    </message>
    <message>
        <source>Firefox 书签备份:</source>
        <translation>Firefox 书签备份:</translation>
    </message>
    <message>
        <source>从 Chrome、Edge、Chromium、Brave 或 Vivaldi 书签文件</source>
        <translation>Chromium 系列（Chromium、Chrome、Edge、Brave、Vivaldi）</translation>
    </message>
    <message>
        <source>Chromium 书签文件:</source>
        <translation>Chromium 书签文件:</translation>
    </message>
    <message>
        <source>从公共书签文件</source>
        <translation>书签 HTML 文件（浏览器导出的）</translation>
    </message>
    <message>
        <source>常见书签文件:</source>
        <translation>书签 HTML 文件:</translation>
    </message>
    <message>
        <source>从 XBEL 书签文件</source>
        <translation>XBEL 书签文件</translation>
    </message>
    <message>
        <source>XBEL 书签文件:</source>
        <translation>XBEL 书签文件:</translation>
    </message>
    <message>
        <source>从其它 Linkery 数据文件</source>
        <translation>另一个 Linkery 书签</translation>
    </message>
    <message>
        <source>Linkery 数据文件:</source>
        <translation>Linkery 数据文件:</translation>
    </message>
    <message>
        <source>Please Select Directory</source>
        <translation>请选择文件夹</translation>
    </message>
    <message>
        <source>SQLite file (*.sqlite *.SQLite *.SQLITE)</source>
        <translation>SQLite 文件 (*.sqlite *.SQLite *.SQLITE)</translation>
    </message>
    <message>
        <source>Firefox bookmark backup (*.jsonlz4 *.json)</source>
        <translation>Firefox 书签备份 (*.jsonlz4 *.json)</translation>
    </message>
    <message>
        <source>Chromium bookmark file (Bookmarks *.json);;All files (*)</source>
        <translation>Chromium 书签文件 (Bookmarks *.json);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Bookmark HTML file (*.html *.htm *.HTML *.HTM)</source>
        <translation>书签 HTML 文件 (*.html *.htm *.HTML *.HTM)</translation>
    </message>
    <message>
        <source>XBEL file (*.xbel *.XBEL *.xml)</source>
        <translation>XBEL 文件 (*.xbel *.XBEL *.xml)</translation>
    </message>
    <message>
        <source>Linkery file (*.LKB *.lkb)</source>
        <translation>Linkery 文件 (*.LKB *.lkb)</translation>
    </message>
    <message>
        <source>The file is same as current file!</source>
        <translation>这个文件就是当前的数据文件！</translation>
    </message>
    <message>
        <source>The folder does not exist!</source>
        <translation>文件夹不存在！</translation>
    </message>
    <message>
        <source>Firefox is running, please close it firstly !</source>
        <translation>Firefox 正在运行，请先关闭它！</translation>
    </message>
    <message>
        <source>Firefox 正在运行，书签文件已被锁定，无法读取。

是否导入 Firefox 最新的书签备份？
%1</source>
        <translation>Firefox 正在运行，书签文件已被锁定，无法读取。

是否导入 Firefox 最新的书签备份？
%1</translation>
    </message>
    <message>
        <source>

仍然导入吗？</source>
        <translation>

仍然导入吗？</translation>
    </message>
    <message>
        <source>导入到新的根文件夹:</source>
        <translation>导入到新的根文件夹:</translation>
    </message>
    <message>
        <source>请给新的根文件夹起个名称。</source>
        <translation>请给新的根文件夹起个名称。</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>文件夹</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>网址</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>未能保存</source>
        <translation>未能保存</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>选项(&amp;O)</source>
        <translation>选项(&amp;O)</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>属性...</source>
        <translation>属性...</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>转换...</source>
        <translation>转换...</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>历史版本...</source>
        <translation>历史版本...</translation>
    </message>
    <message>
        <source>设置/更改密码...</source>
        <translation>设置/更改密码...</translation>
    </message>
    <message>
        <source>does not keep plain ASCII text as it is</source>
        <translation>不能原样保存 ASCII 文字</translation>
    </message>
    <message>
        <source>is not known</source>
        <translation>无法识别</translation>
    </message>
    <message>
        <source>The code page "%1" named in %2 %3; the system's code page is used.</source>
        <translation>%2 中的代码页“%1”%3；改用系统的代码页。</translation>
    </message>
    <message>
        <source>When Linkery last had to end without asking, the bookmarks of that session were saved to "%1".
Use 转换... to open them.</source>
        <translation>Linkery 上次不得不直接结束时，那次的书签已保存到“%1”。
可以用“转换...”打开它们。</translation>
    </message>
    <message>
        <source>数据文件是只读的：书签可以查看和打开，但不能更改。</source>
        <translation>数据文件是只读的：书签可以查看和打开，但不能更改。</translation>
    </message>
    <message>
        <source> (只读)</source>
        <translation>（只读）</translation>
    </message>
    <message>
        <source>已保存：数据文件又能写入了，所有更改都已写入。</source>
        <translation>已保存：数据文件又能写入了，所有更改都已写入。</translation>
    </message>
    <message>
        <source>未保存（只读）</source>
        <translation>未保存（只读）</translation>
    </message>
    <message>
        <source>另存为...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>The data file "%1" named in %2 is not there: deleted, moved, or on a drive or share that is not mounted now.
Open "%3" instead? (No ends Linkery without changing anything, so the file can be brought back first.)</source>
        <translation>%2 中指定的数据文件“%1”不存在：已被删除、移动，或者在当前未挂载的磁盘或共享上。
改为打开“%3”吗？（选“否”将结束 Linkery，不做任何更改，以便先找回这个文件。）</translation>
    </message>
    <message>
        <source>保存数据文件</source>
        <translation>保存数据文件</translation>
    </message>
    <message>
        <source>Linkery 文件 (*.lkb *.LKB)</source>
        <translation>Linkery 文件 (*.lkb *.LKB)</translation>
    </message>
    <message>
        <source>书签已保存到 %1，它现在是数据文件。</source>
        <translation>书签已保存到 %1，它现在是数据文件。</translation>
    </message>
    <message>
        <source>Another program replaced the data file "%1" while Linkery had it open. What it wrote is kept as the version "%2" (历史版本... lists it and can put it in place of this book), and the bookmarks of this window were saved in its place.</source>
        <translation>在 Linkery 打开数据文件“%1”期间，另一个程序替换了它。它写入的内容已保留为历史版本“%2”（“历史版本...”中列出，并可用它替换当前收藏），而这个窗口的收藏已保存到原处。</translation>
    </message>
    <message>
        <source>

Merge the bookmarks of that version into this book now?</source>
        <translation>

现在把那个版本的书签合并到当前收藏中吗？</translation>
    </message>
</context>
<context>
    <name>TfrmMix</name>
    <message>
        <source>属性</source>
        <translation>属性</translation>
    </message>
    <message numerus="yes">
        <source>%n URL item(s)</source>
        <translation><numerusform>%n 个网址</numerusform></translation>
    </message>
    <message>
        <source> , </source>
        <translation>，</translation>
    </message>
    <message numerus="yes">
        <source>%n Folder(s)</source>
        <translation><numerusform>%n 个文件夹</numerusform></translation>
    </message>
</context>
<context>
    <name>TfrmMoveTo</name>
    <message>
        <source>文件夹列表</source>
        <translation>文件夹列表</translation>
    </message>
    <message>
        <source>移动所选项目到</source>
        <translation>移动所选项目到</translation>
    </message>
</context>
<context>
    <name>TfrmOpen</name>
    <message>
        <source>转换数据文件</source>
        <translation>转换数据文件</translation>
    </message>
    <message>
        <source>当前数据文件:</source>
        <translation>当前数据文件:</translation>
    </message>
    <message>
        <source>切换到另一个数据文件</source>
        <translation>切换到另一个数据文件</translation>
    </message>
    <message>
        <source>创建一个新文件或者打开一个已有文件</source>
        <translation>创建一个新文件或者打开一个已有文件</translation>
    </message>
    <message>
        <source>输入文件路径，或按 ... 选择</source>
        <translation>输入文件路径，或按“浏览...”选择</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Linkery 文件 (*.lkb *.LKB)</source>
        <translation>Linkery 文件 (*.lkb *.LKB)</translation>
    </message>
    <message>
        <source>Please give a file name !</source>
        <translation>请输入文件名！</translation>
    </message>
</context>
<context>
    <name>TfrmPageCopies</name>
    <message>
        <source>浏览器保存的 .mhtml</source>
        <translation>浏览器保存的 .mhtml</translation>
    </message>
    <message>
        <source>浏览器保存的 .html</source>
        <translation>浏览器保存的 .html</translation>
    </message>
    <message>
        <source>网络</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>网页副本</source>
        <translation>网页副本</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>删除这个网页副本吗？</source>
        <translation>删除这个网页副本吗？</translation>
    </message>
</context>
<context>
    <name>TfrmProgress</name>
    <message>
        <source>进度</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>进程 ...</source>
        <translation>进程 ...</translation>
    </message>
    <message>
        <source>进程 ... (停止)</source>
        <translation>进程...（停止）</translation>
    </message>
</context>
<context>
    <name>TfrmSetPwd</name>
    <message>
        <source>设置/更改密码</source>
        <translation>设置/更改密码</translation>
    </message>
    <message>
        <source>该文件在下次打开时，会提醒你输入密码</source>
        <translation>该文件在下次打开时，会提醒你输入密码</translation>
    </message>
    <message>
        <source>(如果取消密码,保持空白)</source>
        <translation>（如果取消密码，保持空白）</translation>
    </message>
    <message>
        <source>密码只在 Linkery 打开这个数据文件时要求输入；数据文件本身并不加密，其他程序仍能读出其中的网址。</source>
        <translation>密码只在 Linkery 打开这个数据文件时要求输入；数据文件本身并不加密，其他程序仍能读出其中的网址。</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>密码:</translation>
    </message>
    <message>
        <source>确认:</source>
        <translation>确认:</translation>
    </message>
    <message>
        <source>Password is not consistent with Confirm.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
    <message>
        <source>Password has been canceled.</source>
        <translation>密码已取消。</translation>
    </message>
    <message>
        <source>Password has been changed successfully.</source>
        <translation>密码已更改。</translation>
    </message>
</context>
<context>
    <name>TfrmSync</name>
    <message>
        <source>同步</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>不填则用已保存的密码</source>
        <translation>不填则用已保存的密码</translation>
    </message>
    <message>
        <source>允许不加密的 HTTP 地址</source>
        <translation>允许不加密的 HTTP 地址</translation>
    </message>
    <message>
        <source>警告：不加密时，密码和书签以明文经过网络，任何能看到这段网络的人都能读到。只用于本机或自己的局域网中的服务器。</source>
        <translation>警告：不加密时，密码和书签以明文经过网络，任何能看到这段网络的人都能读到。只用于本机或自己的局域网中的服务器。</translation>
    </message>
    <message>
        <source>立即同步</source>
        <translation>立即同步</translation>
    </message>
    <message>
        <source>停止同步</source>
        <translation>停止同步</translation>
    </message>
    <message>
        <source>服务器文件地址：</source>
        <translation>服务器文件地址：</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>上次同步 %1：%2</source>
        <translation>上次同步 %1：%2</translation>
    </message>
    <message>
        <source>还没有同步过。</source>
        <translation>还没有同步过。</translation>
    </message>
    <message>
        <source>同步未开启。</source>
        <translation>同步未开启。</translation>
    </message>
    <message>
        <source>请填写服务器上书签文件的完整地址，例如 https://example.com/remote.php/dav/files/user/bookmarks.xbel。</source>
        <translation>请填写服务器上书签文件的完整地址，例如 https://example.com/remote.php/dav/files/user/bookmarks.xbel。</translation>
    </message>
    <message>
        <source>这个地址不加密（HTTP）。要使用它，请勾选“允许不加密的 HTTP 地址”。</source>
        <translation>这个地址不加密（HTTP）。要使用它，请勾选“允许不加密的 HTTP 地址”。</translation>
    </message>
    <message>
        <source>正在同步...</source>
        <translation>正在同步...</translation>
    </message>
    <message>
        <source>同步已停止，不再自动同步。</source>
        <translation>同步已停止，不再自动同步。</translation>
    </message>
    <message>
        <source>没有可用的密码库，密码不会保存：每次启动 Linkery 后第一次同步时会询问密码。</source>
        <translation>没有可用的密码库，密码不会保存：每次启动 Linkery 后第一次同步时会询问密码。</translation>
    </message>
    <message>
        <source>还没有保存密码。</source>
        <translation>还没有保存密码。</translation>
    </message>
    <message>
        <source>用同步口令加密服务器上的文件</source>
        <translation>用同步口令加密服务器上的文件</translation>
    </message>
    <message>
        <source>服务器只存加密后的文件，读不到书签。每台同步的电脑都要填写同样的口令；floccus 填写同样的口令也能同步这个文件。口令丢了，服务器上的文件就无法打开。</source>
        <translation>服务器只存加密后的文件，读不到书签。每台同步的电脑都要填写同样的口令；floccus 填写同样的口令也能同步这个文件。口令丢了，服务器上的文件就无法打开。</translation>
    </message>
    <message>
        <source>同步口令：</source>
        <translation>同步口令：</translation>
    </message>
    <message>
        <source>不填则用已保存的同步口令</source>
        <translation>不填则用已保存的同步口令</translation>
    </message>
    <message>
        <source>请填写同步口令。</source>
        <translation>请填写同步口令。</translation>
    </message>
</context>
<context>
    <name>TfrmURL</name>
    <message>
        <source>新网址</source>
        <translation>新网址</translation>
    </message>
    <message>
        <source>标题:</source>
        <translation>标题:</translation>
    </message>
    <message>
        <source>网址:</source>
        <translation>网址:</translation>
    </message>
    <message>
        <source>备注:</source>
        <translation>备注:</translation>
    </message>
    <message>
        <source>文件夹:</source>
        <translation>文件夹:</translation>
    </message>
    <message>
        <source>获取标题</source>
        <translation>获取标题</translation>
    </message>
    <message>
        <source>从网上读取这个网页的标题</source>
        <translation>从网上读取这个网页的标题</translation>
    </message>
    <message>
        <source>请先填写网址。</source>
        <translation>请先填写网址。</translation>
    </message>
    <message>
        <source>正在获取标题...</source>
        <translation>正在获取标题...</translation>
    </message>
    <message>
        <source>未能获取标题：%1</source>
        <translation>未能获取标题：%1</translation>
    </message>
    <message>
        <source>URL 属性</source>
        <translation>URL 属性</translation>
    </message>
</context>
<context>
    <name>ViewAppearance</name>
    <message>
        <source>工具栏</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>状态栏</translation>
    </message>
    <message>
        <source>字体...</source>
        <translation>字体...</translation>
    </message>
</context>
<context>
    <name>WebFault</name>
    <message>
        <source>only the titles of http and https pages can be fetched</source>
        <translation>只能获取 http 和 https 网页的标题</translation>
    </message>
    <message>
        <source>the server answered %1</source>
        <translation>服务器答复 %1</translation>
    </message>
    <message>
        <source>host not found</source>
        <translation>找不到主机</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>连接被拒绝</translation>
    </message>
    <message>
        <source>connection closed without an answer</source>
        <translation>连接被关闭，没有答复</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>超时，没有答复</translation>
    </message>
    <message>
        <source>too many redirects (%1)</source>
        <translation>重定向次数过多（%1）</translation>
    </message>
    <message>
        <source>redirect loop</source>
        <translation>重定向循环</translation>
    </message>
    <message>
        <source>redirect without a usable new address</source>
        <translation>重定向没有可用的新地址</translation>
    </message>
    <message>
        <source>secure connection failed: %1</source>
        <translation>安全连接失败：%1</translation>
    </message>
    <message>
        <source>network error: %1</source>
        <translation>网络错误：%1</translation>
    </message>
    <message>
        <source>not a web page (%1)</source>
        <translation>不是网页（%1）</translation>
    </message>
    <message>
        <source>no title in the first %1 KB of the page</source>
        <translation>网页的前 %1 KB 中没有标题</translation>
    </message>
    <message>
        <source>the page has no title</source>
        <translation>网页没有标题</translation>
    </message>
</context>
<context>
    <name>WindowBehaviour</name>
    <message>
        <source>桌面没有系统托盘（通知区域）：最小化时程序留在任务栏上，不会隐藏。</source>
        <translation>桌面没有系统托盘（通知区域）：最小化时程序留在任务栏上，不会隐藏。</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>最小化时隐藏</source>
        <translation>最小化时隐藏</translation>
    </message>
    <message>
        <source>总在最前</source>
        <translation>总在最前</translation>
    </message>
</context>
<context>
    <name>Xbel</name>
    <message>
        <source>it holds no XML element</source>
        <translation>其中没有 XML 元素</translation>
    </message>
    <message>
        <source>it is no XBEL file (its first element is &lt;%1&gt;)</source>
        <translation>它不是 XBEL 文件（第一个元素是 &lt;%1&gt;）</translation>
    </message>
    <message>
        <source>The file "%1" is not a readable XBEL file: %2.</source>
        <translation>文件“%1”不是可读的 XBEL 文件：%2。</translation>
    </message>
</context>
<context>
    <name>XmlReader</name>
    <message>
        <source>%1 (line %2, column %3)</source>
        <translation>%1（第 %2 行，第 %3 列）</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>no backup made: %1</source>
        <translation>没有生成备份：%1</translation>
    </message>
    <message>
        <source>the data file "%1" is open in Linkery or another program%2; close it first, or its next save would overwrite this change. Nothing changed.</source>
        <translation>数据文件“%1”已在 Linkery 或其它程序中打开%2；请先关闭它，否则它下次保存时会覆盖这次更改。没有做任何改动。</translation>
    </message>
    <message>
        <source>the code page "%1" %2</source>
        <translation>代码页“%1”%2</translation>
    </message>
    <message>
        <source>does not keep plain ASCII text as it is</source>
        <translation>不能原样保存 ASCII 文字</translation>
    </message>
    <message>
        <source>is not known</source>
        <translation>无法识别</translation>
    </message>
    <message>
        <source>the code page "%1" named in %2 cannot be used; the system's code page is used.</source>
        <translation>%2 中的代码页“%1”无法使用；改用系统的代码页。</translation>
    </message>
    <message>
        <source>Password: </source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>the book is guarded by a password, and standard input gave none</source>
        <translation>收藏有密码保护，但标准输入没有给出密码</translation>
    </message>
    <message>
        <source>the book is guarded by a password: type it on a terminal or give it with --password-stdin</source>
        <translation>收藏有密码保护：请在终端中输入，或用 --password-stdin 给出</translation>
    </message>
    <message>
        <source>wrong password</source>
        <translation>密码不正确</translation>
    </message>
    <message>
        <source>the book is open in Linkery, which is waiting for an answer in one of its windows; answer it and try again. Nothing changed.</source>
        <translation>收藏已在 Linkery 中打开，它的一个窗口正在等待回答；请先回答，再试一次。没有做任何改动。</translation>
    </message>
    <message>
        <source>the data file "%1" is read-only; nothing changed</source>
        <translation>数据文件“%1”是只读的；没有做任何改动</translation>
    </message>
    <message>
        <source>the data file "%1" cannot be locked (%2 cannot be made); nothing changed</source>
        <translation>无法锁定数据文件“%1”（无法创建 %2）；没有做任何改动</translation>
    </message>
    <message>
        <source>Try '%1 --help'.</source>
        <translation>请试试“%1 --help”。</translation>
    </message>
    <message>
        <source>--jobs takes a whole number from 1 to %1</source>
        <translation>--jobs 需要 1 到 %1 之间的整数</translation>
    </message>
    <message>
        <source>--timeout takes seconds above 0, up to %1</source>
        <translation>--timeout 需要大于 0、最多 %1 的秒数</translation>
    </message>
    <message>
        <source>no folder "%1"</source>
        <translation>没有文件夹“%1”</translation>
    </message>
    <message>
        <source>%1 of %2 addresses checked: %3 dead, %4 moved</source>
        <translation>已检查 %2 个网址中的 %1 个：%3 个失效，%4 个已转移</translation>
    </message>
    <message>
        <source>, %1 skipped (not http or https)</source>
        <translation>，%1 个跳过（不是 http 或 https）</translation>
    </message>
    <message>
        <source>no server answered at all; the network may be down, so these addresses may not be dead.</source>
        <translation>没有一个服务器答复；网络可能不通，这些网址不一定失效。</translation>
    </message>
    <message>
        <source>no such data file "%1" (--create starts a new book there)</source>
        <translation>没有数据文件“%1”（--create 会在那里新建收藏）</translation>
    </message>
    <message>
        <source>--clipboard: %1 did not start (%2)</source>
        <translation>--clipboard：%1 无法启动（%2）</translation>
    </message>
    <message>
        <source>--clipboard: the clipboard holds far more than an address</source>
        <translation>--clipboard：剪贴板中的内容远多于一个网址</translation>
    </message>
    <message>
        <source>--clipboard: %1 did not answer within %2 seconds</source>
        <translation>--clipboard：%1 在 %2 秒内没有答复</translation>
    </message>
    <message>
        <source>--clipboard: the clipboard holds no text (%1: %2)</source>
        <translation>--clipboard：剪贴板中没有文字（%1：%2）</translation>
    </message>
    <message>
        <source>exit status %1</source>
        <translation>退出状态 %1</translation>
    </message>
    <message>
        <source>--clipboard: no desktop session whose clipboard could be read (neither WAYLAND_DISPLAY nor DISPLAY is set)</source>
        <translation>--clipboard：没有可以读取剪贴板的桌面会话（WAYLAND_DISPLAY 和 DISPLAY 都没有设置）</translation>
    </message>
    <message>
        <source>--clipboard: no program to read the clipboard with; install wl-clipboard (Wayland), xclip or xsel (X11)</source>
        <translation>--clipboard：没有读取剪贴板的程序；请安装 wl-clipboard (Wayland)、xclip 或 xsel (X11)</translation>
    </message>
    <message>
        <source>the page's title was longer than %1 characters and was cut</source>
        <translation>网页标题超过 %1 个字符，已被截短</translation>
    </message>
    <message>
        <source>no title fetched from %1 (%2); the address is the title, cut to its limit</source>
        <translation>未能从 %1 获取标题（%2）；以网址为标题，截到长度限制</translation>
    </message>
    <message>
        <source>no title fetched from %1 (%2); the address is the title</source>
        <translation>未能从 %1 获取标题（%2）；以网址为标题</translation>
    </message>
    <message>
        <source>add --clipboard takes the folder alone</source>
        <translation>add --clipboard 只需要文件夹</translation>
    </message>
    <message>
        <source>add: missing arguments</source>
        <translation>add：缺少参数</translation>
    </message>
    <message>
        <source>add: a linkery: address is followed by the folder alone</source>
        <translation>add：linkery: 地址后面只跟文件夹</translation>
    </message>
    <message>
        <source>add: "%1" is no web address; give FOLDER TITLE ADDRESS, or FOLDER ADDRESS to have the page's title fetched</source>
        <translation>add：“%1”不是网址；请给出 FOLDER TITLE ADDRESS，或者给出 FOLDER ADDRESS 以获取网页标题</translation>
    </message>
    <message>
        <source>--clipboard: the clipboard is empty</source>
        <translation>--clipboard：剪贴板是空的</translation>
    </message>
    <message>
        <source>; nothing changed</source>
        <translation>；没有做任何改动</translation>
    </message>
    <message>
        <source>add: the linkery: address gives a remark already; leave out --remark</source>
        <translation>add：linkery: 地址已经带有备注；请去掉 --remark</translation>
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
        <translation>向文件夹添加一个网址项目。该文件夹中不能已有同样的标题。

  add FOLDER TITLE ADDRESS        按给出的内容添加
  add FOLDER ADDRESS              http、https 或 ftp 网页，获取其标题（一次有时限的请求；
                                  没有得到标题时以网址为标题，并在标准错误中说明原因）
  add LINKERY-ADDRESS FOLDER      浏览器书签小程序生成的 linkery://add?url=...&amp;title=...&amp;remark=...
                                  地址；只限 http、https 和 ftp 网页；过长的标题或备注会被截短
  add --clipboard FOLDER          剪贴板中的网址或 linkery: 地址（用 wl-paste、xclip 或 xsel 读取）

--remark TEXT 给出备注；linkery: 地址也可以自带备注。
只有没有给出标题时才获取网页标题。</translation>
    </message>
    <message>
        <source>Lists the items whose addresses are the same (ignoring http://, https://, www., a trailing /
and case), group by group. Exits with 1 when there are none.</source>
        <translation>按组列出网址相同的项目（忽略 http://、https://、www.、末尾的 / 和大小写）。没有时退出码为 1。</translation>
    </message>
    <message>
        <source>cannot make the folder "%1"</source>
        <translation>无法创建文件夹“%1”</translation>
    </message>
    <message>
        <source>DEST is a folder (made when missing): a folder per book folder, a .url file per item</source>
        <translation>DEST 是文件夹（不存在时创建）：收藏中的每个文件夹对应一个文件夹，每个项目一个 .url 文件</translation>
    </message>
    <message>
        <source>DEST is the bookmark HTML file, or an existing folder to hold Linkery_Bookmarks.html</source>
        <translation>DEST 是书签 HTML 文件，或用来存放 Linkery_Bookmarks.html 的已有文件夹</translation>
    </message>
    <message>
        <source>DEST is the XBEL file, or an existing folder to hold Linkery_Bookmarks.xbel</source>
        <translation>DEST 是 XBEL 文件，或用来存放 Linkery_Bookmarks.xbel 的已有文件夹</translation>
    </message>
    <message>
        <source>Writes the book, or FOLDER with everything below it, in the folder tree's order. Formats:</source>
        <translation>按文件夹树的顺序写出收藏，或 FOLDER 及其下的全部内容。格式：</translation>
    </message>
    <message>
        <source>export: unknown format "%1" (formats: %2)</source>
        <translation>export：未知格式“%1”（格式：%2）</translation>
    </message>
    <message>
        <source>the export stopped</source>
        <translation>导出已停止</translation>
    </message>
    <message>
        <source>Exported %1 in %2 to %3</source>
        <translation>已导出 %2 中的 %1 到 %3</translation>
    </message>
    <message>
        <source>no earlier version of %1 is kept yet</source>
        <translation>还没有保存 %1 的历史版本</translation>
    </message>
    <message>
        <source>Lists the earlier versions of the data file kept beside it (in DATAFILE.history/), newest
first: number, time, folders, items, file. A version is kept before a save replaces the file,
at most one every ten minutes plus the first of each day; the newest 20 and one a day for
30 days stay. `restore` puts one back.</source>
        <translation>列出保存在数据文件旁边（DATAFILE.history/ 中）的历史版本，最新的在前：编号、时间、文件夹、项目、文件。
保存替换文件之前会保留一个版本，最多每十分钟一个，另加每天的第一个；保留最新的 20 个和 30 天内每天一个。
`restore` 可以恢复其中一个。</translation>
    </message>
    <message>
        <source>Firefox is running and keeps its bookmark database locked; close Firefox first. Nothing changed.</source>
        <translation>Firefox 正在运行并锁定了书签数据库；请先关闭 Firefox。没有做任何改动。</translation>
    </message>
    <message>
        <source>a folder of .url shortcut files</source>
        <translation>存放 .url 快捷方式文件的收藏夹</translation>
    </message>
    <message>
        <source>a Firefox profile's places.sqlite (Firefox closed)</source>
        <translation>Firefox 配置文件中的 places.sqlite（需先关闭 Firefox）</translation>
    </message>
    <message>
        <source>a bookmark HTML file as browsers export it</source>
        <translation>浏览器导出的书签 HTML 文件</translation>
    </message>
    <message>
        <source>another Linkery data file</source>
        <translation>另一个 Linkery 数据文件</translation>
    </message>
    <message>
        <source>a Chromium, Chrome, Edge, Brave or Vivaldi profile's Bookmarks file</source>
        <translation>Chromium、Chrome、Edge、Brave 或 Vivaldi 配置文件中的 Bookmarks 文件</translation>
    </message>
    <message>
        <source>a Firefox bookmark backup (bookmarkbackups/*.jsonlz4 or .json; Firefox may run)</source>
        <translation>Firefox 书签备份（bookmarkbackups/*.jsonlz4 或 .json；Firefox 可以在运行）</translation>
    </message>
    <message>
        <source>an XBEL bookmark file</source>
        <translation>XBEL 书签文件</translation>
    </message>
    <message>
        <source>Imports SOURCE below a new root folder, named as the import dialog names it (\From ...) or ROOT.
A root folder of that name already there refuses the import. Formats:</source>
        <translation>把 SOURCE 导入到一个新的根目录下，根目录按导入对话框的方式命名（\来自 ...）或为 ROOT。
已有同名根目录时拒绝导入。格式：</translation>
    </message>
    <message>
        <source>
The password of a guarded data file (lkb) is asked on the terminal, or read from the next line of
standard input with --source-password-stdin (after the book's own with --password-stdin).
Texts with characters the book's code page cannot keep refuse the import, unless --lossy
stores them with '?' in their place.</source>
        <translation>
有密码保护的数据文件（lkb）的密码在终端中询问，或用 --source-password-stdin 从标准输入的下一行读取
（在 --password-stdin 给出的收藏自己的密码之后）。
文字中有收藏的代码页无法保存的字符时拒绝导入，除非用 --lossy 把这些字符保存为“?”。</translation>
    </message>
    <message>
        <source>import: unknown format "%1" (formats: %2)</source>
        <translation>import：未知格式“%1”（格式：%2）</translation>
    </message>
    <message>
        <source>a root folder "%1" exists already; nothing imported (another name: --name)</source>
        <translation>根目录“%1”已经存在；没有导入任何内容（换个名称：--name）</translation>
    </message>
    <message>
        <source>Password of %1: </source>
        <translation>%1 的密码：</translation>
    </message>
    <message>
        <source>wrong password of "%1"; nothing changed</source>
        <translation>“%1”的密码不正确；没有做任何改动</translation>
    </message>
    <message>
        <source>the folder "%1" does not exist</source>
        <translation>文件夹“%1”不存在</translation>
    </message>
    <message>
        <source>the file "%1" does not exist</source>
        <translation>文件“%1”不存在</translation>
    </message>
    <message>
        <source>--name: a folder needs a name</source>
        <translation>--name：文件夹需要名称</translation>
    </message>
    <message>
        <source>the import stopped; nothing changed</source>
        <translation>导入已停止；没有做任何改动</translation>
    </message>
    <message>
        <source> Nothing changed.</source>
        <translation>没有做任何改动。</translation>
    </message>
    <message>
        <source> Nothing imported (--lossy imports them so).</source>
        <translation>没有导入任何内容（--lossy 会照此导入）。</translation>
    </message>
    <message>
        <source>nothing to import</source>
        <translation>没有可导入的内容</translation>
    </message>
    <message>
        <source>Imported %1 in %2 into %3</source>
        <translation>已导入 %2 中的 %1 到 %3</translation>
    </message>
    <message>
        <source>Lists the root folders, or a folder's sub-folders and items; with -r every folder below too.</source>
        <translation>列出根目录，或一个文件夹的子目录和项目；使用 -r 时也列出其下的所有文件夹。</translation>
    </message>
    <message>
        <source>a folder needs a name</source>
        <translation>文件夹需要名称</translation>
    </message>
    <message>
        <source>Makes a folder; its parent folder must exist. A path of one name makes a root folder.</source>
        <translation>创建文件夹；它的上级文件夹必须存在。只有一个名称的路径创建根目录。</translation>
    </message>
    <message>
        <source>nothing moved</source>
        <translation>没有移动任何内容</translation>
    </message>
    <message>
        <source>an item stands in a folder, not at the top level; nothing moved</source>
        <translation>项目只能放在文件夹中，不能放在顶层；没有移动任何内容</translation>
    </message>
    <message>
        <source>Moves a folder or an item into another folder; a folder moved to / (or \) becomes a root folder.</source>
        <translation>把文件夹或项目移到另一个文件夹中；移到 /（或 \）的文件夹成为根目录。</translation>
    </message>
    <message>
        <source>no version "%1" of %2 (see: %3 history)</source>
        <translation>%2 没有版本“%1”（参见：%3 history）</translation>
    </message>
    <message>
        <source>Password of the version of %1: </source>
        <translation>%1 版本的密码：</translation>
    </message>
    <message>
        <source>that version is guarded by a password, and standard input gave none; nothing changed</source>
        <translation>这个版本有密码保护，但标准输入没有给出密码；没有做任何改动</translation>
    </message>
    <message>
        <source>that version is guarded by a password: type it on a terminal or give it with --source-password-stdin; nothing changed</source>
        <translation>这个版本有密码保护：请在终端中输入，或用 --source-password-stdin 给出；没有做任何改动</translation>
    </message>
    <message>
        <source>wrong password of that version; nothing changed</source>
        <translation>这个版本的密码不正确；没有做任何改动</translation>
    </message>
    <message>
        <source>Restored the version of %1: %2, %3</source>
        <translation>已恢复 %1 的版本：%2，%3</translation>
    </message>
    <message>
        <source>Puts an earlier version of the data file in place of the book: VERSION is its number or time
as `history` lists them, or a file. The book as it was is kept as a version first; in an open
Linkery window the restore can be undone. A guarded version asks its password (on the
terminal, or from standard input with --source-password-stdin).</source>
        <translation>用数据文件的一个历史版本替换收藏：VERSION 是 `history` 列出的编号或时间，或者一个文件。
原来的收藏先保留为一个版本；在打开的 Linkery 窗口中可以撤销恢复。
有密码保护的版本会询问密码（在终端中，或用 --source-password-stdin 从标准输入读取）。</translation>
    </message>
    <message>
        <source>no folder or item "%1"</source>
        <translation>没有文件夹或项目“%1”</translation>
    </message>
    <message>
        <source>nothing deleted</source>
        <translation>没有删除任何内容</translation>
    </message>
    <message>
        <source>Deletes a folder with everything in it, or one item named by its folder path and title
(\Work\Tools\Some title). A folder that holds anything needs -r.</source>
        <translation>删除文件夹及其中的全部内容，或者删除一个以文件夹路径和标题指定的项目
（\Work\Tools\Some title）。有内容的文件夹需要 -r。</translation>
    </message>
    <message>
        <source>search: the text is empty</source>
        <translation>search：文字是空的</translation>
    </message>
    <message>
        <source>sync: --setup takes the server file's address and the user</source>
        <translation>sync：--setup 需要服务器文件的地址和用户名</translation>
    </message>
    <message>
        <source>sync: --insecure goes with --setup</source>
        <translation>sync：--insecure 要与 --setup 一起使用</translation>
    </message>
    <message>
        <source>Password of %1 at %2: </source>
        <translation>%1 在 %2 的密码：</translation>
    </message>
    <message>
        <source>no password given</source>
        <translation>没有给出密码</translation>
    </message>
    <message>
        <source>the data file "%1" is open in another program; close it first. Nothing changed.</source>
        <translation>数据文件“%1”已在另一个程序中打开；请先关闭它。没有做任何改动。</translation>
    </message>
    <message>
        <source>unknown change "%1"</source>
        <translation>未知的更改“%1”</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 需要一个值</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>没有给出命令</translation>
    </message>
    <message>
        <source>unknown command "%1"</source>
        <translation>未知命令“%1”</translation>
    </message>
    <message>
        <source>%1 does not take the option %2</source>
        <translation>%1 不接受选项 %2</translation>
    </message>
    <message>
        <source>%1: missing arguments</source>
        <translation>%1：缺少参数</translation>
    </message>
    <message>
        <source>%1: too many arguments</source>
        <translation>%1：参数太多</translation>
    </message>
    <message>
        <source>Usage: %1 COMMAND [ARGUMENTS] [OPTIONS]</source>
        <translation>用法：%1 COMMAND [ARGUMENTS] [OPTIONS]</translation>
    </message>
    <message>
        <source>The Linkery book from the shell.</source>
        <translation>在命令行中使用 Linkery 收藏。</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>命令：</translation>
    </message>
    <message>
        <source>%1 COMMAND --help tells more of each.</source>
        <translation>%1 COMMAND --help 会详细说明每个命令。</translation>
    </message>
    <message>
        <source>Usage: %1 %2</source>
        <translation>用法：%1 %2</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 个项目</translation>
    </message>
    <message>
        <source>1 folder</source>
        <translation>1 个文件夹</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 个项目</translation>
    </message>
    <message>
        <source>%1 folders</source>
        <translation>%1 个文件夹</translation>
    </message>
    <message>
        <source>sync is not set up: linkery-cli sync --setup URL USER</source>
        <translation>同步尚未设置：linkery-cli sync --setup URL USER</translation>
    </message>
    <message>
        <source>run again with --allow-deletions to sync anyway</source>
        <translation>加上 --allow-deletions 再运行一次即可仍然同步</translation>
    </message>
    <message>
        <source>the window did not answer; the change may or may not have been made: look with ls</source>
        <translation>窗口没有回答；更改可能已经完成，也可能没有：请用 ls 查看</translation>
    </message>
    <message>
        <source>the data file "%1" named in %2 is not there: deleted, moved, or on a drive or share that is not mounted now. Nothing changed.</source>
        <translation>%2 中指定的数据文件“%1”不存在：已被删除、移动，或者在当前未挂载的磁盘或共享上。没有做任何更改。</translation>
    </message>
    <message>
        <source>the sync ids could not be kept (%1); the next sync matches the book by its texts</source>
        <translation>无法保存同步标识（%1）；下次同步将按文字匹配收藏</translation>
    </message>
    <message>
        <source>sync: --trust-fingerprint takes the certificate's SHA-256 fingerprint (64 hexadecimal digits, as the window or openssl x509 -noout -fingerprint -sha256 shows it)</source>
        <translation>sync：--trust-fingerprint 后面是证书的 SHA-256 指纹（64 个十六进制数字，与窗口或 openssl x509 -noout -fingerprint -sha256 显示的相同）</translation>
    </message>
    <message>
        <source>standard input gave no server password</source>
        <translation>标准输入没有给出服务器密码</translation>
    </message>
    <message>
        <source>run again with --merge-other-file to add the bookmarks of each side to the other (nothing is deleted)</source>
        <translation>用 --merge-other-file 再运行一次，把两边的书签互相补充（不会删除任何书签）</translation>
    </message>
    <message>
        <source>no password given (type it on a terminal, give it with --password-stdin or in ~/.netrc)</source>
        <translation>没有给出密码（在终端上输入，或用 --password-stdin 或 ~/.netrc 给出）</translation>
    </message>
    <message>
        <source>no secret store answers (neither the Secret Service nor KWallet): the password serves this run only; a script gives it with --password-stdin or in ~/.netrc</source>
        <translation>没有可用的密钥存储（Secret Service 和 KWallet 都没有回答）：密码只用于这一次；脚本可以用 --password-stdin 或 ~/.netrc 给出密码</translation>
    </message>
    <message>
        <source>the secret store did not keep the password (%1); it serves this run only</source>
        <translation>密钥存储没有保存密码（%1）；密码只用于这一次</translation>
    </message>
    <message>
        <source>sync is set up for the data file "%1", not for "%2"; to sync this one instead: linkery-cli --file "%2" sync --setup URL USER</source>
        <translation>同步是为数据文件“%1”设置的，不是“%2”；要改为同步这一个：linkery-cli --file "%2" sync --setup URL USER</translation>
    </message>
    <message>
        <source>the server file's address is not HTTPS; to sync with a server without encryption, set it up with --setup URL USER --insecure</source>
        <translation>服务器文件的地址不是 HTTPS；要与不加密的服务器同步，请用 --setup URL USER --insecure 设置</translation>
    </message>
    <message>
        <source>if the server has a certificate of its own, compare this fingerprint with the one the server shows and, when they are the same, run again with --trust-fingerprint %1</source>
        <translation>如果服务器用的是它自己的证书，请把这个指纹与服务器上显示的比较；相同时，加上 --trust-fingerprint %1 再运行一次</translation>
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
        <translation>请求收藏（或 FOLDER 及其下所有文件夹）中的每个 http 和 https 网址，列出失效的网址（错误答复如 404、
找不到主机、连接被拒绝或重置、超时、重定向循环或重定向次数过多）和已转移的网址（转到别处：显示新地址），
以及它们所在的文件夹。其它网址（ftp:、file:、mailto: 等）不检查。每个答复只读取头部。收藏不会被更改。

  --jobs N       同时请求的网址数，1 到 64（默认 8；每个主机最多 2 个）
  --timeout S    每个网址的秒数，包括重定向（默认 10）

各列：失效或已转移、标题、网址、文件夹、原因或新地址。使用 --json 时每个列出的网址一个对象。
摘要写到标准错误。
这台电脑完全没有网络时，检查会提前停止，不把任何网址判为失效。
check 的退出码：0 没有失效网址（可能列出已转移的），1 有失效网址或检查无法进行或完成（消息会说明），2 用法错误。</translation>
    </message>
    <message>
        <source>this computer seems to be offline (no network route): the check stopped, and no address was called dead for it.</source>
        <translation>这台电脑似乎没有连上网络（没有网络路由）：检查已停止，没有网址因此被判为失效。</translation>
    </message>
    <message>
        <source>sync is not set up for the data file "%1" yet: linkery-cli --file "%1" sync --setup URL USER</source>
        <translation>还没有为数据文件“%1”设置同步：linkery-cli --file "%1" sync --setup URL USER</translation>
    </message>
    <message>
        <source>cannot open the page copies: %1</source>
        <translation>无法打开网页副本：%1</translation>
    </message>
    <message>
        <source>saved</source>
        <translation>已保存</translation>
    </message>
    <message>
        <source>%1, %2 resources, %3 left out</source>
        <translation>%1，%2 个资源，%3 个未能放入</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>%1 of %2 pages saved</source>
        <translation>已保存 %2 个网页中的 %1 个</translation>
    </message>
    <message>
        <source>no copy of "%1"</source>
        <translation>“%1”没有副本</translation>
    </message>
    <message>
        <source>"%1" exists; --force replaces it</source>
        <translation>“%1”已经存在；--force 会替换它</translation>
    </message>
    <message>
        <source>the copy of "%1" cannot be read</source>
        <translation>无法读出“%1”的副本</translation>
    </message>
    <message>
        <source>cannot write "%1": %2</source>
        <translation>无法写入“%1”：%2</translation>
    </message>
    <message>
        <source>cannot read "%1": %2</source>
        <translation>无法读取“%1”：%2</translation>
    </message>
    <message>
        <source>"%1": %2</source>
        <translation>“%1”：%2</translation>
    </message>
    <message>
        <source>cannot keep the copy: %1</source>
        <translation>无法保存副本：%1</translation>
    </message>
    <message>
        <source>pages %1: wrong number of arguments</source>
        <translation>pages %1：参数个数不对</translation>
    </message>
    <message>
        <source>pages: unknown action "%1" (save, list, export, add)</source>
        <translation>pages：未知的操作“%1”（save、list、export、add）</translation>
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
        <translation>书签背后网页的副本，保存在数据文件旁边（FILE.pages/），从不发送到任何地方（同步只传送书签）。
  save     为 FOLDER（加 -r 包括其子文件夹）中的每个网页或 ADDRESS 保存副本：
           一个独立的文件，样式表、图片和字体都在里面，不含脚本
  list     已保存的副本：日期、大小、状态、标题、地址
  export   把 ADDRESS 最新的副本写成一个 HTML 文件，没有网络也能打开
  add      把浏览器保存的网页（.mhtml 或单个 .html 文件）作为 ADDRESS 的副本
每个网页最多保留 5 个副本，文字变了才新增一个。有网页未能保存时 save 的退出码为 1；
没有副本时 list 的退出码为 1。</translation>
    </message>
    <message>
        <source>Finds the items holding TEXT (any case) in the named fields, all three when none is named;
the same hits in the same order as the desktop program's search. Exits with 1 when nothing is found.
With --content: the items whose kept page copy holds every word (two characters or more), with
a few words around the match (see pages).</source>
        <translation>查找在指定字段中含有 TEXT（不分大小写）的项目，没有指定时查找全部三个字段；
结果及其顺序与桌面程序的查找相同。没有找到时退出码为 1。
使用 --content 时：查找网页副本中含有每个词（两个字以上）的项目，并显示匹配处前后的几个字
（见 pages）。</translation>
    </message>
    <message>
        <source>sync: --no-passphrase goes with --setup and without --passphrase-stdin</source>
        <translation>sync：--no-passphrase 要与 --setup 一起使用，并且不能与 --passphrase-stdin 同时使用</translation>
    </message>
    <message>
        <source>standard input gave no sync passphrase</source>
        <translation>标准输入没有给出同步口令</translation>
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
        <translation>把收藏与 WebDAV 服务器（Nextcloud、ownCloud、NAS 或任何支持 WebDAV 的服务器；浏览器中的 floccus 使用的文件）
上的 XBEL 文件同步为同一棵树：合并双方自上次同步以来的更改，冲突时不丢失任何内容（另一方的版本放到
文件夹“同步冲突”中），删除不会覆盖更改，第一次同步只添加。
  --setup URL USER   服务器文件的地址和用户名，保存在 Linkery.ini 中；密码会被询问并保存在桌面的
                     密钥存储中（否则只用于这一次）
  --insecure         与 --setup 一起使用：允许不是 HTTPS 的地址（家里的服务器）
  --allow-deletions  即使会删除或改写超过 20 % 或 500 个书签也同步
  --merge-other-file 与不是这本收藏上次同步的那个服务器文件同步（在别处重新建立或被替换了）：
                     两边的书签只会互相补充，不会删除
  --passphrase-stdin 从标准输入读取同步口令（在密码那一行之后）：与 --setup 一起使用时，从此用它加密
                     服务器上的文件（floccus 能读的格式）；以后的同步从密钥存储中取，否则询问
  --no-passphrase    与 --setup 一起使用：服务器上的文件不再加密
  --trust-fingerprint SHA256
                     从此信任服务器自己的证书（例如家里的 NAS），以它的 SHA-256 指纹为准；
                     保存在 Linkery.ini 中
密码依次取自：--password-stdin 时的标准输入（收藏有密码时在它自己的密码之后一行），桌面的密钥存储，
~/.netrc（“machine 主机 login 用户 password 密码”，只在文件仅属于自己时使用），最后在终端上询问；
从不取自 Linkery.ini 或命令行参数。退出码：0 已同步，1 没有同步（原因在标准错误中；被 SIGINT 或
SIGTERM 中止的同步先删除它在服务器上的锁），2 用法错误。
Linkery 打开着收藏时，由窗口同步，linkery-cli 打印结果。</translation>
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
所有命令的选项：
  --file PATH        数据文件（默认：程序文件夹中 Linkery.ini 的 DATAFILE）；
                     不存在的文件会被拒绝
  --create           与 --file 一起使用：不存在的数据文件成为新的空收藏
  --codepage NAME    收藏文字的代码页（默认：Linkery.ini 的 CODEPAGE，否则为区域设置的代码页）
  --password-stdin   从标准输入读取有密码保护的收藏的密码
  --json             每行一个 JSON 对象，而不是分列显示
  -h, --help         显示本帮助

文件夹以路径指定：\Work\Tools 或 /Work/Tools。路径从左往右读：\\ 是名称中的一个反斜杠，\/ 是名称中的
一个斜杠（\Imported\a\/b 是“Imported”中的文件夹“a/b”）；其他的 \ 或 / 都分隔两个名称，两个分隔符
连在一起时中间是一个空名称。输出的每个路径都按这种形式书写，可以再用来指定那个文件夹。
项目以所在文件夹的路径加上标题指定。
Linkery 打开着收藏时，更改交给它在那里完成（可以在那里撤销）；读取命令读取它已保存的内容。
退出码：0 完成，1 失败（没有做任何改动），2 用法错误。
</translation>
    </message>
    <message>
        <source>the secret store did not keep the sync passphrase; it serves this run only (give it with --passphrase-stdin next time)</source>
        <translation>密钥存储没有保存同步口令，它只用于这一次（下次请用 --passphrase-stdin 给出）</translation>
    </message>
    <message>
        <source>Sync passphrase of %1: </source>
        <translation>%1 的同步口令：</translation>
    </message>
    <message>
        <source>no sync passphrase given (type it on a terminal or give it with --passphrase-stdin)</source>
        <translation>没有给出同步口令（在终端上输入，或用 --passphrase-stdin 给出）</translation>
    </message>
    <message>
        <source>the sync is set up without a passphrase; to seal the server file with one: linkery-cli sync --setup URL USER --passphrase-stdin</source>
        <translation>同步设置时没有口令；要用口令加密服务器上的文件：linkery-cli sync --setup URL USER --passphrase-stdin</translation>
    </message>
</context>
<context>
    <name>linkery-cli</name>
    <message>
        <source>
An existing file is replaced only with --force; nothing is written otherwise.</source>
        <translation>
已有的文件只有在使用 --force 时才会被替换；否则不写入任何内容。</translation>
    </message>
    <message>
        <source>"%1" exists already; nothing was written (--force replaces it)</source>
        <translation>“%1”已经存在；没有写入任何内容（--force 会替换它）</translation>
    </message>
    <message>
        <source>the source holds no bookmark; %1 is an empty folder</source>
        <translation>来源中没有书签；%1 是一个空文件夹</translation>
    </message>
    <message>
        <source>"%1" is a folder that holds something; -r deletes it with everything in it. Nothing deleted</source>
        <translation>“%1”是有内容的文件夹；-r 会连同其中的全部内容一起删除。没有删除任何内容</translation>
    </message>
</context>
<context>
    <name>platform::SingleInstance</name>
    <message>
        <source>the path of the folder %1 is too long for a socket</source>
        <translation>文件夹 %1 的路径太长，无法用作套接字</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made: %2</source>
        <translation>无法创建文件夹 %1：%2</translation>
    </message>
    <message>
        <source>%1 is not a folder (a link is not taken)</source>
        <translation>%1 不是文件夹（不接受链接）</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>文件夹 %1 属于另一个用户</translation>
    </message>
    <message>
        <source>others may enter the folder %1, and it cannot be closed to them</source>
        <translation>其他人可以进入文件夹 %1，而且无法对他们关闭</translation>
    </message>
</context>
</TS>
