-- Texts in the database's encoding. The library reads Latin-1, one byte per
-- character: a character Latin-1 lacks is one character no rule accepts, and
-- positions count characters, not bytes.
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS fiscolib;
RESET client_min_messages;
SHOW server_encoding;

-- UTF-8: accented Latin-1 letters, a Cyrillic letter, the euro sign, an emoji.
SELECT ie, d.codigo, d.motivo, d.posicao, d.encontrado, d.mensagem
FROM (VALUES ('01.004.823/001-1é'), ('01.004.823/001-1Ж'), ('€0100482300112'),
             ('0100482300112😀'), ('01.004.😀823/001-12')) AS t(ie),
     fiscolib.detalha(ie, 'AC') AS d;
-- Exported rules: each such character is one byte, as a '?' would be; a
-- Latin-1 letter is its own byte.
SELECT ie, fiscolib.consiste(ie, 'AC', 'exportadas') AS exportadas,
       fiscolib.motivo(ie, 'AC', 'exportadas') AS motivo
FROM (VALUES ('010048230011Ж'), ('010048230011?'), ('01004823001Ж'), ('0100482300112Ж'),
             ('ISENTOЖ'), ('ÁC')) AS t(ie);
-- A state code outside ASCII names no state; nothing raises.
SELECT fiscolib.consiste('0100482300112', 'ÁC') AS a, fiscolib.consiste('0100482300112', 'A€') AS b,
       (fiscolib.detalha('0100482300112', 'Ác')).encontrado AS lida,
       fiscolib.formata('0100482300112', 'AЖ') AS formata, fiscolib.motivo('😀', '😀') AS motivo;
SELECT count(*) FROM fiscolib.gera('Ж', 0);
-- Every character up to U+07FF before a valid number: today a malformed
-- number, to the exported rules one byte too many.
SELECT c < 256 AS latin1, fiscolib.consiste(chr(c) || '0100482300112', 'AC') AS atuais,
       fiscolib.consiste(chr(c) || '0100482300112', 'AC', 'exportadas') AS exportadas, count(*)
FROM generate_series(128, 2047) AS c GROUP BY 1, 2, 3 ORDER BY 1, 2, 3;
-- Long texts outside ASCII: converted whole, never an error.
SELECT fiscolib.consiste(repeat('é', 500000), 'SP') AS atuais,
       fiscolib.consiste(repeat('Ж', 500000), 'SP', 'exportadas') AS exportadas,
       (fiscolib.detalha(repeat('.', 300000) || '😀', 'SP')).posicao AS posicao;

-- LATIN1: the same texts arrive from the client in UTF-8 and are stored one
-- byte each; answers and messages come back converted.
SELECT current_database() AS base \gset
SET client_min_messages = warning;
DROP DATABASE IF EXISTS fiscolib_latin1;
RESET client_min_messages;
CREATE DATABASE fiscolib_latin1 TEMPLATE template0 ENCODING 'LATIN1' LOCALE 'C';
\c fiscolib_latin1
CREATE EXTENSION fiscolib;
SHOW server_encoding;
SELECT ie, uf, fiscolib.consiste(ie, uf) AS atuais, fiscolib.consiste(ie, uf, 'exportadas') AS exportadas,
       fiscolib.motivo(ie, uf) AS motivo
FROM (VALUES ('01.004.823/001-12', 'AC'), ('01.004.823/001-13', 'AC'), ('01.004.823/001-1é', 'AC'),
             ('0100482300112é', 'AC'), ('ISENTO', 'ÁC'), ('0100482300112', 'ÁC')) AS t(ie, uf);
SELECT d.* FROM fiscolib.detalha('0218763458000', 'AC') AS d;
-- Every byte above ASCII, as the exported function would read it.
SELECT fiscolib.consiste(chr(c) || '0100482300112', 'AC') AS atuais,
       fiscolib.consiste('010048230011' || chr(c), 'AC', 'exportadas') AS exportadas, count(*)
FROM generate_series(128, 255) AS c GROUP BY 1, 2 ORDER BY 1, 2;
SELECT nome, prefixos FROM fiscolib.formas('GO');
SELECT fiscolib.formata(g, 'MG') IS NOT NULL AS formatada FROM fiscolib.gera('MG', 1, 3) AS g;
\set VERBOSITY default
SELECT fiscolib.gera('SÃ', 1);
SELECT fiscolib.valida('1', 'SP', 'atuaïs');
\c :base
DROP DATABASE fiscolib_latin1;

-- Any other encoding goes through UTF-8: in WIN1252, "é" is Latin-1's own
-- byte and "€" a character Latin-1 lacks.
SET client_min_messages = warning;
DROP DATABASE IF EXISTS fiscolib_win1252;
RESET client_min_messages;
CREATE DATABASE fiscolib_win1252 TEMPLATE template0 ENCODING 'WIN1252' LOCALE 'C';
\c fiscolib_win1252
CREATE EXTENSION fiscolib;
SELECT ie, fiscolib.consiste(ie, 'AC') AS atuais, fiscolib.consiste(ie, 'AC', 'exportadas') AS exportadas,
       fiscolib.motivo(ie, 'AC') AS motivo, fiscolib.motivo(ie, 'AC', 'exportadas') AS motivo_exportadas
FROM (VALUES ('01.004.823/001-12'), ('01.004.823/001-1é'), ('€0100482300112'), ('010048230011€'),
             ('010048230011é')) AS t(ie);
SELECT (fiscolib.detalha('0100482300112', '€C')).encontrado, fiscolib.motivo('0100482300112', '€C');
-- Converted a few kilobytes at a time: lengths and positions still count
-- characters.
SELECT d.motivo, d.encontrado AS comprimento FROM fiscolib.detalha(repeat('é€', 3000), 'AC', 'exportadas') AS d;
SELECT (fiscolib.detalha(repeat('.', 9000) || '€', 'SP')).posicao;
\c :base
DROP DATABASE fiscolib_win1252;
