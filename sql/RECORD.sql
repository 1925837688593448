-- The operation log: one row per user action or event, all values as text.
CREATE TABLE RECORD (recordtime TEXT, recordpassword TEXT, remarks TEXT);
