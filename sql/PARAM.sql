-- The system parameters: one row per group of fields, each value a text of
-- blank-separated decimal integers or one text field.
CREATE TABLE sysparam (name TEXT PRIMARY KEY, value TEXT);
