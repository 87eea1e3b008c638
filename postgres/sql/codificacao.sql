-- Texts in the database's encoding: the library reads UTF-8 and Latin-1 as
-- they are, and counts and reports characters as given; any other encoding
-- goes through the server's conversion to UTF-8. What comes back is valid
-- text of the database.
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS fiscolib;
RESET client_min_messages;
SHOW server_encoding;

-- UTF-8: accented Latin-1 letters, a Cyrillic letter, the euro sign, an
-- emoji, each one character at its position, reported as given.
SELECT ie, r.codigo, r.motivo, r.posicao, r.encontrado, r.mensagem
FROM (VALUES ('01.004.823/001-1é'), ('01.004.823/001-1Ж'), ('€0100482300112'), ('0100482300112ã'),
             ('0100482300112😀'), ('01.004.😀823/001-12')) AS t(ie),
     fiscolib.valida(ie, 'AC') AS r;
-- Exported rules: a character outside Latin-1 is one '?', a Latin-1 letter
-- its own byte; the emoji counts one character, as in every face.
SELECT ie, uf, fiscolib.consiste(ie, uf, 'exportadas') AS exportadas,
       fiscolib.motivo(ie, uf, 'exportadas') AS motivo
FROM (VALUES ('010048230011Ж', 'AC'), ('010048230011?', 'AC'), ('01004823001Ж', 'AC'),
             ('0100482300112Ж', 'AC'), ('ISENTOЖ', 'AC'), ('20123456😀', 'RN')) AS t(ie, uf);
-- A state code outside ASCII names no state, quoted whole as given.
SELECT t.uf, r.codigo, r.motivo, r.uf AS lida, r.mensagem, fiscolib.formata('0100482300112', t.uf) AS formata
FROM (VALUES ('ÁC'), ('A€'), ('São Paulo'), ('😀')) AS t(uf), fiscolib.valida('0100482300112', t.uf) AS r;
\set VERBOSITY default
SELECT fiscolib.gera('Ж');
\set VERBOSITY sqlstate
-- Every character up to U+07FF before a valid number: today a malformed
-- number, to the exported rules one byte too many.
SELECT c < 256 AS latin1, fiscolib.consiste(chr(c) || '0100482300112', 'AC') AS atuais,
       fiscolib.consiste(chr(c) || '0100482300112', 'AC', 'exportadas') AS exportadas, count(*)
FROM generate_series(128, 2047) AS c GROUP BY 1, 2, 3 ORDER BY 1, 2, 3;
-- Long texts outside ASCII: positions in characters.
SELECT fiscolib.consiste(repeat('é', 500000), 'SP') AS atuais,
       fiscolib.consiste(repeat('Ж', 500000), 'SP', 'exportadas') AS exportadas,
       (fiscolib.valida(repeat('.', 300000) || '😀', 'SP')).posicao AS posicao;
-- CNPJ and CPF read the same way: the character as given, at its position
-- in characters.
SELECT t.tipo, t.numero, r.codigo, r.motivo, r.posicao, r.encontrado, r.mensagem
FROM (VALUES ('cnpj', '12.ABC.345/01€E-35'), ('cnpj', '12.ÁBC.345/01DE-35'), ('cpf', '529.982.247-2é'),
             ('cpf', '😀529.982.247-25'), ('cnpj', '12.ABC.345/01DE-3Ж')) AS t(tipo, numero),
     LATERAL (SELECT * FROM fiscolib.cnpj_valida(t.numero) WHERE t.tipo = 'cnpj'
              UNION ALL SELECT * FROM fiscolib.cpf_valida(t.numero) WHERE t.tipo = 'cpf') AS r;

-- LATIN1: the same texts arrive from the client in UTF-8 and are stored one
-- byte each; answers and messages come back in the database's encoding.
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
             ('0100482300112é', 'AC'), ('ISENTO', 'ÁC'), ('0100482300112', 'ÁC'),
             ('0100482300112', repeat('á', 40))) AS t(ie, uf);
SELECT r.motivo, r.prefixo, r.aceitos, r.mensagem FROM fiscolib.valida('0218763458000', 'AC') AS r;
-- Every byte above ASCII, as the exported function would read it; and
-- every output, in every place, valid LATIN1.
SELECT fiscolib.consiste(chr(c) || '0100482300112', 'AC') AS atuais,
       fiscolib.consiste('010048230011' || chr(c), 'AC', 'exportadas') AS exportadas, count(*)
FROM generate_series(128, 255) AS c GROUP BY 1, 2 ORDER BY 1, 2;
SELECT count(*) AS linhas,
       count(convert_to(fiscolib.valida(ie, uf, regras)::text, 'LATIN1')) AS validas
FROM generate_series(1, 255) AS c, generate_series(1, 3) AS p,
     (VALUES ('atuais'), ('exportadas')) AS r(regras), (VALUES ('DF'), ('RN'), ('SP')) AS u(uf),
     LATERAL (SELECT CASE p WHEN 1 THEN chr(c) || '0731338494604' WHEN 2 THEN '0' || chr(c) || '31338494604'
                       ELSE '07313384946' || chr(c) END AS ie) AS t;
SELECT nome, prefixos FROM fiscolib.formas('GO');
SELECT fiscolib.formata(g, 'MG') IS NOT NULL AS formatada FROM fiscolib.gera('MG', NULL, 1, 3) AS g;
SELECT numero, r.motivo, r.posicao, r.encontrado, r.mensagem, fiscolib.cnpj_formata(numero) AS formata,
       convert_to(r::text, 'LATIN1') IS NOT NULL AS valida_em_latin1
FROM (VALUES ('12.ABC.345/01DE-35'), ('12.ABC.345/01DE-3é'), ('12.ÀBC.345/01DE-35'), ('12.abc.345/01DE-35')) AS t(numero),
     fiscolib.cnpj_valida(numero) AS r;
SELECT fiscolib.cpf_consiste(chr(c) || '52998224725') AS veredito, count(*)
FROM generate_series(128, 255) AS c GROUP BY 1;
\set VERBOSITY default
SELECT fiscolib.gera('SÃ');
SELECT fiscolib.e_valida('1', 'SP', 'atuaïs');
\c :base
DROP DATABASE fiscolib_latin1;

-- Any other encoding goes through UTF-8: in WIN1252, "é" and "€" are both
-- characters, each reported as given.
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
SELECT r.uf, r.mensagem FROM fiscolib.valida('0100482300112', '€C') AS r;
SELECT r.motivo, r.posicao, r.encontrado, r.mensagem FROM fiscolib.documento_valida('529.982.€47-25') AS r;
SELECT (fiscolib.valida(repeat('é€', 3000), 'AC', 'exportadas')).comprimento,
       (fiscolib.valida(repeat('.', 9000) || '€', 'SP')).posicao;
-- A byte WIN1252 leaves undefined has no character: the server's conversion
-- refuses it.
\set VERBOSITY default
SELECT fiscolib.consiste(E'0100482300112\x81', 'AC');
SELECT fiscolib.cnpj_e_valido(E'12ABC34501DE35\x81');
\set VERBOSITY sqlstate
\c :base
DROP DATABASE fiscolib_win1252;

-- SQL_ASCII declares no encoding: texts are bytes, a byte above ASCII is
-- reported as "byte 0xNN".
SET client_min_messages = warning;
DROP DATABASE IF EXISTS fiscolib_ascii;
RESET client_min_messages;
CREATE DATABASE fiscolib_ascii TEMPLATE template0 ENCODING 'SQL_ASCII' LOCALE 'C';
\c fiscolib_ascii
CREATE EXTENSION fiscolib;
SELECT r.motivo, r.posicao, r.mensagem FROM fiscolib.valida('0100482300112é', 'AC') AS r;
\c :base
DROP DATABASE fiscolib_ascii;
