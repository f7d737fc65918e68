#pragma once
// Importing Firefox's own bookmark backups: the files Firefox writes every
// day into bookmarkbackups/ of its profile (JSON packed with LZ4, *.jsonlz4),
// and plain JSON backups (*.json). They can be read while Firefox runs and
// holds its database locked.

#include "exchange/importtree.h"
#include "exchange/jsonstream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

// The newest backup in `profileFolder`/bookmarkbackups: the latest date in
// the file name (bookmarks-YYYY-MM-DD_...), then the latest modification
// time. Empty when there is none.
QString NewestFirefoxBackup(const QString &profileFolder);

// The name of the import root folder for a backup: "From Firefox backup "
// and the date of its file name, else ImportRootNameForFile.
QString FirefoxBackupRootName(const QString &path);

// Unpacks Firefox's LZ4 file layout: the 8 bytes "mozLz40\0", the size of
// the unpacked text (4 bytes, little-endian), then one LZ4 block. False with
// the reason when the header is wrong, the size is larger than any JSON
// reader takes or than the block can hold, or the block is damaged or does
// not unpack to exactly that size.
bool UnpackMozLz4(QByteArrayView packed, QByteArray *unpacked, QString *error);

// The same unpacking a piece at a time, with a window of the last 64 KiB
// unpacked: the text of a packed backup without holding it whole. It takes
// what UnpackMozLz4 takes, or less (then read() gives -1), and gives the
// same bytes.
class MozLz4Input : public TextInput {
public:
    // `packed` stays valid while the input is read.
    explicit MozLz4Input(QByteArrayView packed);
    // False (with UnpackMozLz4's reason) when the header is wrong; read()
    // then gives -1.
    bool headerOk(QString *error = nullptr) const;
    // The size the header gives.
    qint64 size() const { return m_size; }
    qint64 read(char *to, qint64 max) override;

private:
    bool unpack();

    const unsigned char *m_in = nullptr;
    const unsigned char *m_inEnd = nullptr;
    qint64 m_size = 0;
    qint64 m_produced = 0;
    QString m_headerError;
    std::unique_ptr<char[]> m_window;
    size_t m_written = 0;    // unpacked bytes in the window
    size_t m_delivered = 0;  // of which handed out
    enum { Token, Literals, Match, Finished, Damaged } m_state = Token;
    unsigned m_token = 0;
    size_t m_left = 0;    // literals or match bytes still to copy
    size_t m_offset = 0;  // of the match
};

// Reads a backup's bytes (packed or plain JSON) below a new import root
// folder named `rootName`. The folders of the places root become folders
// with their titles (a root without one named "menu", "toolbar", "unfiled"
// or "mobile" as Firefox names them; the tags root is left out); below them
// containers become folders and places bookmarks, in the file's order, with
// a bookmark's description as its remark. Separators, "place:" queries and
// anything else are passed over. Folders deeper than MaxImportDepth() are
// not made and their bookmarks go into the deepest folder above them (the
// outcome's message says so). Bytes that are no backup give a failed
// outcome with the reason.
ImportOutcome ReadFirefoxBackup(const QByteArray &bytes, const QString &rootName, const ImportControl &control = {});

// The two ways ReadFirefoxBackup takes. The bytes read a piece at a time:
// nothing for bytes the piece-wise readers do not take (a wrong header
// included), which the whole document is then read for.
std::optional<ImportOutcome> ReadFirefoxBackupPieces(QByteArrayView bytes, const QString &rootName,
                                                     const ImportControl &control = {});
ImportOutcome ReadFirefoxBackupDocument(const QByteArray &bytes, const QString &rootName,
                                        const ImportControl &control = {});

// Reads the backup file at `path` below a new import root folder named
// FirefoxBackupRootName(path). A file that cannot be read or is no backup
// gives a failed outcome with the reason.
ImportOutcome ImportFirefoxBackup(const QString &path, const ImportControl &control = {});
