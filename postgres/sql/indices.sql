-- Where the functions live in a schema: constraints, indexes, clean-ups.
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS fiscolib;
RESET client_min_messages;

-- A CHECK constraint refuses an invalid number (23514), and a null state or
-- number too, since a null is the empty text; an optional column says so.
CREATE TABLE contribuinte (
  id serial PRIMARY KEY,
  ie text,
  uf text,
  CONSTRAINT ie_valida CHECK (fiscolib.e_valida(ie, uf))
);
INSERT INTO contribuinte (ie, uf) VALUES ('01.004.823/001-12', 'AC'), ('ISENTO', 'SP');
\set VERBOSITY sqlstate
INSERT INTO contribuinte (ie, uf) VALUES ('01.004.823/001-13', 'AC');
INSERT INTO contribuinte (ie, uf) VALUES ('lixo', NULL);
INSERT INTO contribuinte (ie, uf) VALUES (NULL, 'RJ');
INSERT INTO contribuinte (ie, uf) VALUES (NULL, NULL);
UPDATE contribuinte SET uf = 'SP' WHERE uf = 'AC';
UPDATE contribuinte SET uf = NULL WHERE uf = 'AC';
CREATE TABLE fornecedor (
  ie text,
  uf text,
  CHECK (ie IS NULL OR fiscolib.e_valida(ie, uf))
);
INSERT INTO fornecedor VALUES (NULL, 'RJ'), (NULL, NULL), ('110.042.490.114', 'SP');
INSERT INTO fornecedor VALUES ('lixo', NULL);
INSERT INTO fornecedor VALUES ('110.042.490.114', NULL);
SELECT * FROM fornecedor;
DROP TABLE fornecedor;
\set VERBOSITY default
INSERT INTO contribuinte (ie, uf) VALUES ('110.042.490.115', 'SP');
-- A constraint on the exported rules cannot be added while a masked number
-- breaks it.
ALTER TABLE contribuinte ADD CONSTRAINT ie_exportada CHECK (fiscolib.e_valida(ie, uf, 'exportadas'));
SELECT id, ie, uf FROM contribuinte ORDER BY id;
INSERT INTO contribuinte (ie, uf) VALUES ('01.004.823/001-12', 'AC');
DROP TABLE contribuinte;

-- A generated column keeps the number in one spelling, and an index on it
-- finds a number however it was typed.
CREATE TABLE cadastro (
  ie text,
  uf text,
  ie_normalizada text GENERATED ALWAYS AS (fiscolib.normaliza(ie, uf)) STORED
);
INSERT INTO cadastro (ie, uf)
SELECT CASE WHEN i % 2 = 0 THEN fiscolib.formata(g, u.uf) ELSE g END, u.uf
FROM fiscolib.ufs() AS u(uf), fiscolib.gera(u.uf, NULL, 40, 11) WITH ORDINALITY AS x(g, i);
INSERT INTO cadastro (ie, uf) VALUES ('110.042.490.114', 'SP'), ('11004249011X', 'SP');
CREATE INDEX cadastro_ie ON cadastro (ie_normalizada);
-- An expression index on the function itself, and a partial index of the
-- numbers to fix.
CREATE INDEX cadastro_formatada ON cadastro ((fiscolib.formata(ie, uf)));
CREATE INDEX cadastro_invalidas ON cadastro (uf) WHERE NOT fiscolib.e_valida(ie, uf);
ANALYZE cadastro;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF)
SELECT ie, uf FROM cadastro WHERE fiscolib.formata(ie, uf) = '110.042.490.114';
SELECT ie, uf FROM cadastro WHERE fiscolib.formata(ie, uf) = '110.042.490.114';
EXPLAIN (COSTS OFF)
SELECT ie FROM cadastro WHERE ie_normalizada = fiscolib.normaliza('110 042 490 114', 'sp');
SELECT ie FROM cadastro WHERE ie_normalizada = fiscolib.normaliza('110 042 490 114', 'sp');
EXPLAIN (COSTS OFF)
SELECT ie, uf, fiscolib.motivo(ie, uf) FROM cadastro WHERE NOT fiscolib.e_valida(ie, uf);
SELECT ie, uf, fiscolib.motivo(ie, uf) FROM cadastro WHERE NOT fiscolib.e_valida(ie, uf);
RESET enable_seqscan;

-- A bulk clean-up: every number in its mask, the invalid ones left as typed.
UPDATE cadastro SET ie = coalesce(fiscolib.formata(ie, uf), ie);
SELECT count(*) FILTER (WHERE ie = fiscolib.formata(ie, uf)) AS mascaradas,
       count(*) FILTER (WHERE fiscolib.formata(ie, uf) IS NULL) AS invalidas,
       count(*) AS todas
FROM cadastro;
DROP TABLE cadastro;
