/*
 * Builds a places database in SQLite for tests. The constructor runs the schema, opens one
 * transaction and adds the root and its five folders; callers then add folders and bookmarks, each
 * a moz_bookmarks row and, for a bookmark with an address, a moz_places row first. Ids come from
 * two counters starting at 1, so the roots take 1 to 6 as the k constants name them. Writes stay
 * in that transaction until commit() or close(), and failures of open, exec, prepare and step
 * throw std::runtime_error with SQLite's message.
 */
#pragma once
// A Firefox places database made with Firefox's own schema, for tests and
// benchmarks. Header only, so the benchmarks can use it without the test
// libraries.

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <string>

namespace testutil {

// The tables and indexes of places.sqlite as Firefox (115 ESR) creates them.
inline const char *placesSchema()
{
    // sqlite3_exec runs every statement of this text in turn, so one exec() call makes all the
    // tables and indexes.
    return R"SQL(
CREATE TABLE moz_origins ( id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL, frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host) );
CREATE TABLE moz_places (   id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER , guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL , description TEXT, preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id), recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_historyvisits (  id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER, visit_date INTEGER, visit_type INTEGER, session INTEGER, source INTEGER DEFAULT 0 NOT NULL, triggeringPlaceId INTEGER);
CREATE TABLE moz_inputhistory (  place_id INTEGER NOT NULL, input LONGVARCHAR NOT NULL, use_count INTEGER, PRIMARY KEY (place_id, input));
CREATE TABLE moz_bookmarks (  id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0, syncChangeCounter INTEGER NOT NULL DEFAULT 1);
CREATE TABLE moz_bookmarks_deleted (  guid TEXT PRIMARY KEY, dateRemoved INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_keywords (  id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT UNIQUE, place_id INTEGER, post_data TEXT);
CREATE TABLE moz_anno_attributes (  id INTEGER PRIMARY KEY, name VARCHAR(32) UNIQUE NOT NULL);
CREATE TABLE moz_annos (  id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, anno_attribute_id INTEGER, content LONGVARCHAR, flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0, dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);
CREATE TABLE moz_items_annos (  id INTEGER PRIMARY KEY, item_id INTEGER NOT NULL, anno_attribute_id INTEGER, content LONGVARCHAR, flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0, dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);
CREATE TABLE moz_meta (key TEXT PRIMARY KEY, value NOT NULL) WITHOUT ROWID ;
CREATE INDEX moz_places_url_hashindex ON moz_places (url_hash);
CREATE INDEX moz_places_hostindex ON moz_places (rev_host);
CREATE INDEX moz_places_visitcount ON moz_places (visit_count);
CREATE INDEX moz_places_frecencyindex ON moz_places (frecency);
CREATE INDEX moz_places_lastvisitdateindex ON moz_places (last_visit_date);
CREATE UNIQUE INDEX moz_places_guid_uniqueindex ON moz_places (guid);
CREATE INDEX moz_places_originidindex ON moz_places (origin_id);
CREATE INDEX moz_historyvisits_placedateindex ON moz_historyvisits (place_id, visit_date);
CREATE INDEX moz_historyvisits_fromindex ON moz_historyvisits (from_visit);
CREATE INDEX moz_historyvisits_dateindex ON moz_historyvisits (visit_date);
CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);
CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);
CREATE INDEX moz_bookmarks_itemlastmodifiedindex ON moz_bookmarks (fk, lastModified);
CREATE INDEX moz_bookmarks_dateaddedindex ON moz_bookmarks (dateAdded);
CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);
CREATE UNIQUE INDEX moz_keywords_placepostdata_uniqueindex ON moz_keywords (place_id, post_data);
CREATE UNIQUE INDEX moz_annos_placeattributeindex ON moz_annos (place_id, anno_attribute_id);
CREATE UNIQUE INDEX moz_items_annos_itemattributeindex ON moz_items_annos (item_id, anno_attribute_id);
)SQL";
}

// Writes a places database: its schema, the places root (1) with the
// folders menu (2), toolbar (3), tags (4), unfiled (5) and mobile (6), and
// whatever the caller adds. Throws on any SQLite failure.
class PlacesWriter {
public:
    explicit PlacesWriter(const QString &path, bool wal = false)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            fail("open");
        // With automatic checkpoints off, committed pages stay in the write-ahead log file instead
        // of being copied into the main file as the log grows.
        if (wal)
            exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
        exec(placesSchema());
        // One transaction for all later inserts, so each insert does not end in a commit of its
        // own.
        exec("BEGIN");
        // The root is parent 0 and gets id 1 as the first counter value; its title is an empty
        // string, not NULL.
        addFolder(0, "");  // 1, the places root
        const char *roots[] = {"menu", "toolbar", "tags", "unfiled", "mobile"};
        for (const char *root : roots)
            addFolder(1, root);
    }
    ~PlacesWriter()
    {
        // A writer already closed has m_db null and is left alone; otherwise close() commits what
        // is open.
        if (m_db)
            close();
    }
    PlacesWriter(const PlacesWriter &) = delete;
    PlacesWriter &operator=(const PlacesWriter &) = delete;

    static constexpr long long kMenu = 2, kToolbar = 3, kTags = 4, kUnfiled = 5, kMobile = 6;

    // Returns the new folder's id. A null title is written as SQL NULL.
    long long addFolder(long long parent, const char *title) { return addEntry(2, parent, title, nullptr, true); }
    long long addBookmark(long long parent, const char *title, const char *url)
    {
        // Without an address no place is written and fk stays 0, so the entry's fk is NULL.
        return addEntry(1, parent, title, url, url != nullptr);
    }
    // An entry whose fk points to no place.
    long long addBookmarkWithoutPlace(long long parent, const char *title)
    {
        // No moz_places row is made; 999999 is bound as the fk as it stands.
        return addEntry(1, parent, title, nullptr, false, 999999);
    }

    void exec(const char *sql)
    {
        char *error = nullptr;
        // SQLite's message is copied before sqlite3_free releases it; "?" stands in when it gives
        // none.
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }
    // Commits; the connection stays open (for a test that holds it).
    void commit() { exec("COMMIT"); }
    void close()
    {
        // An autocommit flag of 0 means a transaction is open, as after the constructor, so it is
        // committed; after commit() nothing more runs.
        if (sqlite3_get_autocommit(m_db) == 0)
            commit();
        // The cached statements are finalized before sqlite3_close, which refuses a connection
        // with statements still prepared; finalizing a null one does nothing.
        sqlite3_finalize(m_place);
        sqlite3_finalize(m_entry);
        m_place = m_entry = nullptr;
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    sqlite3 *db() const { return m_db; }

private:
    [[noreturn]] void fail(const char *what) { throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(m_db)); }

    long long addEntry(int type, long long parent, const char *title, const char *url, bool withPlace,
                       long long fk = 0)
    {
        // The place is written before the bookmark so its id can become the bookmark's fk; its
        // guid is "p" and the id, e.g. "p3", and url_hash is 0.
        if (url && withPlace) {
            prepare(m_place, "INSERT INTO moz_places (id, url, guid, url_hash) VALUES (?, ?, ?, 0)");
            sqlite3_bind_int64(m_place, 1, m_nextPlace);
            sqlite3_bind_text(m_place, 2, url, -1, SQLITE_TRANSIENT);
            const std::string guid = "p" + std::to_string(m_nextPlace);
            sqlite3_bind_text(m_place, 3, guid.c_str(), -1, SQLITE_TRANSIENT);
            step(m_place);
            fk = m_nextPlace++;
        }
        prepare(m_entry,
                "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, dateAdded, lastModified, guid) "
                "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?)");
        // The id also serves as the position, so positions grow across the whole file rather than
        // starting at 0 in each parent: the menu folder, id 2, has position 2.
        const long long id = m_nextId++;
        sqlite3_bind_int64(m_entry, 1, id);
        sqlite3_bind_int(m_entry, 2, type);
        if (fk)
            sqlite3_bind_int64(m_entry, 3, fk);
        else
            sqlite3_bind_null(m_entry, 3);
        sqlite3_bind_int64(m_entry, 4, parent);
        sqlite3_bind_int64(m_entry, 5, id);
        if (title)
            sqlite3_bind_text(m_entry, 6, title, -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(m_entry, 6);
        // Guids "b1", "b2", ... follow the id, so the unique guid index is never hit twice.
        const std::string guid = "b" + std::to_string(id);
        sqlite3_bind_text(m_entry, 7, guid.c_str(), -1, SQLITE_TRANSIENT);
        step(m_entry);
        return id;
    }

    void prepare(sqlite3_stmt *&stmt, const char *sql)
    {
        // Each statement is prepared once, on first use, and kept; reset and clear_bindings ready
        // it again with every parameter back to NULL.
        if (!stmt && sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            fail("prepare");
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    void step(sqlite3_stmt *stmt)
    {
        // An INSERT that succeeds ends with SQLITE_DONE; anything else, such as a constraint
        // failure, throws.
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail("insert");
    }

    sqlite3 *m_db = nullptr;
    // Cached insert statements for moz_places and moz_bookmarks, owned here and finalized in
    // close().
    sqlite3_stmt *m_place = nullptr;
    sqlite3_stmt *m_entry = nullptr;
    // Next ids for bookmark entries and for places; they are separate, so a place and an entry can
    // share a number.
    long long m_nextId = 1;
    long long m_nextPlace = 1;
};

}  // namespace testutil
