-- The system parameters: one row per group of fields, each value a text of
-- blank-separated decimal integers or one text field.
CREATE TABLE sysparam (name TEXT PRIMARY KEY, value TEXT);
-- Rows a fresh installation starts with, so that their defaults hold from the
-- first start (the alarm output closed while inactive). Every other row is
-- put in by the first save of the parameters.
INSERT INTO sysparam VALUES ('system7', '0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0');
INSERT INTO sysparam VALUES ('system8', '0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0');
INSERT INTO sysparam VALUES ('system9', '0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0');
INSERT INTO sysparam VALUES ('system10', '0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0');
INSERT INTO sysparam VALUES ('system11', '0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0');
INSERT INTO sysparam VALUES ('system12', '0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0');
