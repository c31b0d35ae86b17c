-- The starter vault datafile. The build runs this script into a new SQLite file
-- SupportFiles/Kestova_DB, which the first run copies into Documents/Kestova/Database/.
--
-- The program finds every column by its name, so a vault whose tables hold their columns in
-- another order (or hold more) is read alike.
-- Each table's first column is its integer row key. Text columns keep SQLite's default
-- (binary) comparison, in which letter case counts. No foreign keys.

CREATE TABLE bas_vau_main (
    vau_pk INTEGER PRIMARY KEY AUTOINCREMENT,
    vau_updguid TEXT NOT NULL DEFAULT 'Virgin',
    vau_cat_pk INTEGER NOT NULL DEFAULT 0,
    vau_crm_pk INTEGER NOT NULL DEFAULT 0,
    vau_dateinserted TEXT NOT NULL DEFAULT '',
    vau_dateupdated TEXT NOT NULL DEFAULT '',
    vau_sticky INTEGER NOT NULL DEFAULT 0,
    vau_user TEXT NOT NULL DEFAULT '',
    vau_title TEXT NOT NULL DEFAULT '',
    vau_metadata TEXT NOT NULL DEFAULT '',
    vau_data TEXT NOT NULL DEFAULT ''
);

CREATE TABLE bas_cat_main (
    cat_pk INTEGER PRIMARY KEY AUTOINCREMENT,
    cat_updguid TEXT NOT NULL DEFAULT 'Virgin',
    cat_category TEXT NOT NULL DEFAULT '',
    cat_sortorder INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE bas_doc_main (
    doc_pk INTEGER PRIMARY KEY AUTOINCREMENT,
    doc_updguid TEXT NOT NULL DEFAULT 'Virgin',
    doc_vau_pk INTEGER NOT NULL DEFAULT 0,
    doc_date TEXT NOT NULL DEFAULT '',
    doc_viewname TEXT NOT NULL DEFAULT '',
    doc_diskname TEXT NOT NULL DEFAULT ''
);

CREATE INDEX vau_cat_pk ON bas_vau_main (vau_cat_pk);
CREATE INDEX vau_crm_pk ON bas_vau_main (vau_crm_pk);
CREATE INDEX doc_vau_pk ON bas_doc_main (doc_vau_pk);
-- The duplicate-title check looks titles up with ASCII letter case folded (as upper() folds
-- it); the program also makes this index at logon in a vault that lacks it.
CREATE INDEX vau_title_nocase ON bas_vau_main (vau_title COLLATE NOCASE);
-- Bringing a document in looks its disk name up the same way; also made at logon when missing.
CREATE INDEX doc_diskname_nocase ON bas_doc_main (doc_diskname COLLATE NOCASE);

-- The categories a new vault starts with: the inbox, four ordinary ones and an archive.
INSERT INTO bas_cat_main (cat_updguid, cat_category, cat_sortorder) VALUES ('Virgin', 'INBOX', 0);
INSERT INTO bas_cat_main (cat_updguid, cat_category, cat_sortorder) VALUES ('Virgin', 'Personal', 0);
INSERT INTO bas_cat_main (cat_updguid, cat_category, cat_sortorder) VALUES ('Virgin', 'Work', 0);
INSERT INTO bas_cat_main (cat_updguid, cat_category, cat_sortorder) VALUES ('Virgin', 'Ideas', 0);
INSERT INTO bas_cat_main (cat_updguid, cat_category, cat_sortorder) VALUES ('Virgin', 'Reference', 0);
INSERT INTO bas_cat_main (cat_updguid, cat_category, cat_sortorder) VALUES ('Virgin', '^Archive', 0);
