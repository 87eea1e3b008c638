-- The federal numbers (CNPJ, CPF, PIS/PASEP/NIT, and documento: a CNPJ or
-- a CPF): the shared case file (tests/casos/documentos.tsv) through every
-- function of its kind, the records, nulls, the generators, the domains,
-- constraints and indexes.
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS fiscolib;
RESET client_min_messages;
\set VERBOSITY sqlstate

-- Every function of each kind without a state, and of documento: SQL over
-- the verbs (inlined), immutable, parallel safe, not strict.
SELECT p.proname, pg_get_function_arguments(p.oid) AS argumentos, pg_get_function_result(p.oid) AS resultado,
       l.lanname, p.provolatile, p.proparallel, p.proisstrict
FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang
WHERE p.pronamespace = 'fiscolib'::regnamespace
  AND split_part(p.proname, '_', 1) IN (SELECT identificador FROM fiscolib.tipos() WHERE NOT com_uf
                                        UNION ALL SELECT 'documento')
ORDER BY 1;

-- The case file, line by line as it is (no escape read by COPY), then each
-- cell decoded by the format of tests/casos/README.md.
CREATE TEMP TABLE linha_tsv (n serial, linha text);
\copy linha_tsv (linha) FROM '../tests/casos/documentos.tsv' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02')

CREATE FUNCTION pg_temp.utf8(c integer) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT decode(CASE WHEN c < 128 THEN lpad(to_hex(c), 2, '0')
                     WHEN c < 2048 THEN to_hex(192 | (c >> 6)) || to_hex(128 | (c & 63))
                     ELSE to_hex(224 | (c >> 12)) || to_hex(128 | ((c >> 6) & 63)) || to_hex(128 | (c & 63)) END,
                'hex')
$$;
CREATE FUNCTION pg_temp.celula(c text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  saida bytea := '';
  i integer := 1;
  e text;
  u integer;
  m text[];
BEGIN
  IF c = '\N' THEN
    RETURN NULL;
  END IF;
  WHILE i <= length(c) LOOP
    e := substr(c, i, 1);
    IF e <> '\' THEN
      saida := saida || convert_to(e, 'UTF8');
      i := i + 1;
      CONTINUE;
    END IF;
    e := substr(c, i + 1, 1);
    CASE e
      WHEN '\' THEN saida := saida || '\x5c'::bytea; i := i + 2;
      WHEN 't' THEN saida := saida || '\x09'::bytea; i := i + 2;
      WHEN 'n' THEN saida := saida || '\x0a'::bytea; i := i + 2;
      WHEN 'r' THEN saida := saida || '\x0d'::bytea; i := i + 2;
      WHEN '0' THEN saida := saida || '\x00'::bytea; i := i + 2;
      WHEN 'x' THEN saida := saida || decode(substr(c, i + 2, 2), 'hex'); i := i + 4;
      WHEN 'u' THEN
        u := ('x' || lpad(substr(c, i + 2, 4), 8, '0'))::bit(32)::integer;
        -- a lone surrogate reaches a face of UTF-8 text as U+FFFD
        saida := saida || pg_temp.utf8(CASE WHEN u BETWEEN 55296 AND 57343 THEN 65533 ELSE u END);
        i := i + 6;
      WHEN '*' THEN
        m := regexp_match(substr(c, i), '^\\\*\{([0-9]+)\}');
        saida := decode(repeat(encode(saida, 'hex'), m[1]::integer), 'hex');
        i := i + 4 + length(m[1]);
      ELSE
        RAISE EXCEPTION 'escape desconhecido: \%', e;
    END CASE;
  END LOOP;
  RETURN saida;
END $$;

CREATE TEMP TABLE caso AS
WITH dados AS (
  SELECT n, string_to_array(linha, E'\t') AS c FROM linha_tsv WHERE linha !~ '^(#|$)'
), cabecalho AS (
  SELECT c FROM dados ORDER BY n LIMIT 1
)
SELECT d.n AS linha,
       convert_from(pg_temp.celula(d.c[array_position(h.c, 'tipo')]), 'UTF8') AS tipo,
       pg_temp.celula(d.c[array_position(h.c, 'numero')]) AS texto,
       d.c[array_position(h.c, 'codigo')]::integer AS codigo,
       d.c[array_position(h.c, 'motivo')] AS motivo,
       d.c[array_position(h.c, 'posicao')]::bigint AS posicao,
       nullif(d.c[array_position(h.c, 'esperado')], '') AS esperado,
       nullif(convert_from(pg_temp.celula(d.c[array_position(h.c, 'mensagem')]), 'UTF8'), '') AS mensagem,
       nullif(d.c[array_position(h.c, 'normalizada')], '') AS normalizada,
       nullif(d.c[array_position(h.c, 'formatada')], '') AS formatada,
       d.c[array_position(h.c, 'nota')] AS nota
FROM dados AS d, cabecalho AS h
WHERE d.c <> h.c;

-- The text as this database holds it: a case that is no UTF-8 text, or
-- holds a NUL, cannot be given to PostgreSQL.
CREATE FUNCTION pg_temp.texto(b bytea) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RETURN CASE WHEN position('\x00'::bytea IN b) = 0 THEN convert_from(b, 'UTF8') END;
EXCEPTION WHEN character_not_in_repertoire OR untranslatable_character THEN
  RETURN NULL;
END $$;

-- Each row against every function of its kind; a row that differs is shown
-- with what it got. The message is compared where the text is ASCII (a
-- byte is reported as a character in UTF-8, as the file's "byte 0xNN" in
-- SQL_ASCII, below).
CREATE FUNCTION pg_temp.confere(c caso, t text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  r fiscolib.resultado_documento;
  consiste integer;
  e_valido boolean;
  normalizada text;
  formatada text;
  erros text[] := '{}';
BEGIN
  -- The kind's own functions, named after it: cnpj_valida, pis_formata, ...
  EXECUTE format('SELECT * FROM fiscolib.%I_valida($1)', c.tipo) INTO r USING t;
  EXECUTE format('SELECT fiscolib.%1$I_consiste($1), fiscolib.%1$I_e_valido($1), fiscolib.%1$I_normaliza($1),
                         fiscolib.%1$I_formata($1)', c.tipo)
    INTO consiste, e_valido, normalizada, formatada USING t;
  IF r.codigo <> c.codigo THEN erros := erros || ('codigo ' || r.codigo); END IF;
  IF r.motivo <> c.motivo THEN erros := erros || ('motivo ' || r.motivo); END IF;
  IF r.posicao <> c.posicao THEN erros := erros || ('posicao ' || r.posicao); END IF;
  IF c.esperado IS NOT NULL AND r.esperado IS DISTINCT FROM c.esperado THEN
    erros := erros || ('esperado ' || coalesce(r.esperado, 'NULL'));
  END IF;
  IF c.mensagem IS NOT NULL AND t ~ '^[\x01-\x7f]*$' AND r.mensagem <> c.mensagem THEN
    erros := erros || ('mensagem ' || r.mensagem);
  END IF;
  IF consiste <> c.codigo OR e_valido <> (c.codigo = 0) THEN
    erros := erros || ('consiste ' || consiste || ' e_valido ' || e_valido);
  END IF;
  -- formata and normaliza give the number, null when it is not valid, and
  -- give it back from each other.
  IF (normalizada IS NULL) <> (c.codigo <> 0) OR (formatada IS NULL) <> (c.codigo <> 0) THEN
    erros := erros || ('normaliza ' || coalesce(normalizada, 'NULL') || ' formata ' || coalesce(formatada, 'NULL'));
  END IF;
  IF c.normalizada IS NOT NULL AND normalizada IS DISTINCT FROM c.normalizada THEN
    erros := erros || ('normaliza ' || coalesce(normalizada, 'NULL'));
  END IF;
  IF c.formatada IS NOT NULL AND formatada IS DISTINCT FROM c.formatada THEN
    erros := erros || ('formata ' || coalesce(formatada, 'NULL'));
  END IF;
  IF c.codigo = 0 AND (fiscolib.numero_normaliza(c.tipo, formatada) IS DISTINCT FROM normalizada
                       OR fiscolib.numero_formata(c.tipo, normalizada) IS DISTINCT FROM formatada) THEN
    erros := erros || 'ida e volta'::text;
  END IF;
  RETURN nullif(array_to_string(erros, '; '), '');
END $$;

SELECT count(*) AS casos, count(*) FILTER (WHERE pg_temp.texto(texto) IS NOT NULL) AS dados,
       count(DISTINCT motivo) AS motivos, count(DISTINCT tipo) AS tipos
FROM caso;
SELECT linha, nota AS fora FROM caso WHERE pg_temp.texto(texto) IS NULL ORDER BY linha;
SELECT linha, nota, pg_temp.confere(c, pg_temp.texto(texto)) AS difere
FROM caso AS c WHERE pg_temp.texto(texto) IS NOT NULL AND pg_temp.confere(c, pg_temp.texto(texto)) IS NOT NULL
ORDER BY linha;

-- The record's other fields: the kind judged, alphanumeric, the length
-- read, the character found.
SELECT t.numero, r.tipo, r.alfanumerico, r.comprimento, r.posicao, r.encontrado, r.esperado
FROM (VALUES ('12.ABC.345/01DE-35'), ('00.000.000/0001-91'), ('529.982.247-25'), ('12ABC34501DE36'),
             ('12abc34501de35'), ('1234567890123'), ('1234ç'), ('😀12ABC34501DE35')) AS t(numero),
     fiscolib.documento_valida(t.numero) AS r;
-- The same number asked as each kind.
SELECT (fiscolib.cnpj_valida('52998224725')).motivo AS como_cnpj, (fiscolib.cpf_valida('52998224725')).motivo AS como_cpf,
       (fiscolib.cpf_valida('12ABC34501DE35')).motivo AS cnpj_como_cpf,
       (fiscolib.cpf_valida('12ABC34501DE35')).posicao AS posicao;

-- A null is the empty text in every function.
SELECT fiscolib.cnpj_consiste(NULL) AS cnpj, fiscolib.cpf_consiste(NULL) AS cpf,
       fiscolib.documento_consiste(NULL) AS documento, fiscolib.cnpj_e_valido(NULL) AS e_valido,
       (fiscolib.cpf_valida(NULL)).motivo, fiscolib.documento_formata(NULL) AS formata,
       fiscolib.cnpj_normaliza(NULL) AS normaliza,
       fiscolib.documento_valida(NULL) = fiscolib.documento_valida('') AS como_vazio;

-- Bad input: a megabyte, every character up to U+00FF, never an error.
SELECT fiscolib.cnpj_consiste(repeat('1', 1000000)) AS megabyte,
       (fiscolib.documento_valida(repeat('.', 1000000) || '12ABC34501DE35')).codigo AS mascara_longa,
       (fiscolib.cpf_valida(repeat('.', 300000) || '😀')).posicao AS posicao;
SELECT fiscolib.cnpj_consiste('12ABC' || chr(c) || '34501DE35') AS veredito, count(*)
FROM generate_series(1, 255) AS c GROUP BY 1 ORDER BY 1;

-- cnpj_gera and cpf_gera: valid numbers of the kind, the same for the same
-- seed, none of one repeated character; alphanumeric ones hold a letter,
-- and every letter and digit comes up.
SELECT count(*) AS numeros, bool_and(fiscolib.cnpj_e_valido(g)) AS validos, count(DISTINCT g) AS distintos,
       bool_and(g ~ '^[0-9]{14}$') AS numericos
FROM fiscolib.cnpj_gera(2000, 7) AS g;
SELECT count(*) AS numeros, bool_and(fiscolib.cnpj_e_valido(g)) AS validos,
       bool_and(g ~ '^[0-9A-Z]{12}[0-9]{2}$' AND g ~ '[A-Z]') AS com_letra,
       (SELECT count(DISTINCT ch) FROM fiscolib.cnpj_gera(2000, 7, true) AS h,
               regexp_split_to_table(left(h, 12), '') AS ch) AS caracteres
FROM fiscolib.cnpj_gera(2000, 7, true) AS g;
SELECT count(*) AS numeros, bool_and(fiscolib.cpf_e_valido(g)) AS validos,
       bool_and((fiscolib.documento_valida(g)).tipo = 'cpf') AS cpf_pelo_comprimento
FROM fiscolib.cpf_gera(2000, 7) AS g;
SELECT array(SELECT fiscolib.cnpj_gera(3, 5)) = array(SELECT fiscolib.cnpj_gera(3, 5)) AS mesma_semente,
       array(SELECT fiscolib.cnpj_gera(3, 5)) <> array(SELECT fiscolib.cnpj_gera(3, 6)) AS outra_semente,
       array(SELECT fiscolib.cpf_gera(3)) = array(SELECT fiscolib.cpf_gera(3, NULL)) AS semente_nula,
       array(SELECT fiscolib.cnpj_gera(3, 5)) = array(SELECT fiscolib.cnpj_gera(3, 5, NULL)) AS alfanumerico_nulo,
       (SELECT count(*) FROM fiscolib.cnpj_gera()) AS uma;
-- The numbers of a seed are fixed, the same in every face.
SELECT fiscolib.cnpj_gera(2, 1) AS cnpj UNION ALL SELECT fiscolib.cnpj_gera(2, 1, true)
UNION ALL SELECT fiscolib.cpf_gera(2, 1);
SELECT count(*) AS maximo FROM fiscolib.cpf_gera(1000000);
SELECT count(*) AS maior_semente FROM fiscolib.cnpj_gera(2, 9223372036854775807, true);
-- The bounds.
SELECT fiscolib.cnpj_gera(0);
SELECT fiscolib.cnpj_gera(1000001);
SELECT fiscolib.cpf_gera(NULL);
SELECT fiscolib.cpf_gera(-1);
SELECT fiscolib.cnpj_gera(1, -1);
\set VERBOSITY default
SELECT fiscolib.cnpj_gera(0, 1, true);
SELECT fiscolib.cpf_gera(1, -5);
\set VERBOSITY sqlstate

-- The domains: a column of valid numbers as typed, a null allowed.
CREATE TABLE empresa (
  id serial PRIMARY KEY,
  cnpj fiscolib.cnpj NOT NULL,
  responsavel fiscolib.cpf,
  -- one spelling for lookups, whatever was typed
  cnpj_normalizado text GENERATED ALWAYS AS (fiscolib.cnpj_normaliza(cnpj)) STORED UNIQUE
);
INSERT INTO empresa (cnpj, responsavel)
VALUES ('12.ABC.345/01DE-35', '529.982.247-25'), ('11222333000181', NULL);
INSERT INTO empresa (cnpj) VALUES ('12.ABC.345/01DE-36');
INSERT INTO empresa (cnpj) VALUES ('12abc34501de35');
INSERT INTO empresa (cnpj) VALUES (NULL);
INSERT INTO empresa (cnpj, responsavel) VALUES ('00000000000191', '11111111111');
INSERT INTO empresa (cnpj) VALUES ('12 ABC 345 01DE 35');
\set VERBOSITY default
-- The error names the constraint that failed, and the record says why.
INSERT INTO empresa (cnpj, responsavel) VALUES ('00000000000191', '123.456.789-00');
INSERT INTO empresa (cnpj) VALUES ('12.ABC.345/01DE-36');
SELECT (fiscolib.cnpj_valida('12.ABC.345/01DE-36')).mensagem, (fiscolib.cpf_valida('123.456.789-00')).mensagem;
\set VERBOSITY sqlstate
SELECT id, cnpj, responsavel, cnpj_normalizado FROM empresa ORDER BY id;
-- A domain value is text to every function.
SELECT fiscolib.cnpj_formata(cnpj) AS formatado, (fiscolib.cnpj_valida(cnpj)).alfanumerico FROM empresa ORDER BY id;

-- A column that holds either: a CHECK on documento_e_valido, an index on
-- the normalised number, a partial index of the numbers to fix.
CREATE TABLE cliente (
  documento text,
  CHECK (documento IS NULL OR fiscolib.documento_e_valido(documento))
);
INSERT INTO cliente
SELECT CASE WHEN row_number() OVER () % 2 = 0 THEN fiscolib.documento_formata(g) ELSE g END
FROM (SELECT fiscolib.cnpj_gera(300, 3, true) UNION ALL SELECT fiscolib.cnpj_gera(300, 3)
      UNION ALL SELECT fiscolib.cpf_gera(300, 3)) AS x(g);
INSERT INTO cliente VALUES ('529.982.247-25'), (NULL);
INSERT INTO cliente VALUES ('529.982.247-24');
INSERT INTO cliente VALUES ('1234567890123');
CREATE INDEX cliente_documento ON cliente ((fiscolib.documento_normaliza(documento)));
CREATE TABLE pendencia (documento text);
INSERT INTO pendencia VALUES ('12.ABC.345/01DE-36'), ('12abc34501de35'), ('52998224725'), ('00.000.000/0001-91');
CREATE INDEX pendencia_invalidos ON pendencia (documento) WHERE NOT fiscolib.documento_e_valido(documento);
ANALYZE cliente;
ANALYZE pendencia;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF)
SELECT documento FROM cliente WHERE fiscolib.documento_normaliza(documento) = fiscolib.documento_normaliza('52998224725');
SELECT documento FROM cliente WHERE fiscolib.documento_normaliza(documento) = fiscolib.documento_normaliza('52998224725');
EXPLAIN (COSTS OFF)
SELECT documento FROM pendencia WHERE NOT fiscolib.documento_e_valido(documento);
SELECT documento, (fiscolib.documento_valida(documento)).mensagem FROM pendencia
WHERE NOT fiscolib.documento_e_valido(documento) ORDER BY 1;
RESET enable_seqscan;
SELECT count(*) AS linhas, count(DISTINCT fiscolib.documento_normaliza(documento)) AS distintos,
       count(*) FILTER (WHERE (fiscolib.documento_valida(documento)).tipo = 'cpf') AS cpfs
FROM cliente;
DROP TABLE empresa, cliente, pendencia;

-- SQL_ASCII declares no encoding: texts are bytes, as the case file gives
-- them, and every message must be the file's. The decoded cases go over as
-- hexadecimal.
SELECT string_agg(concat_ws(',', linha, tipo, coalesce(encode(texto, 'hex'), ''), codigo, motivo, posicao, coalesce(esperado, ''),
                            encode(convert_to(coalesce(mensagem, ''), 'UTF8'), 'hex')), ' ') AS casos
FROM caso WHERE position('\x00'::bytea IN texto) = 0 \gset
SELECT current_database() AS base \gset
SET client_min_messages = warning;
DROP DATABASE IF EXISTS fiscolib_documento_ascii;
RESET client_min_messages;
CREATE DATABASE fiscolib_documento_ascii TEMPLATE template0 ENCODING 'SQL_ASCII' LOCALE 'C';
\c fiscolib_documento_ascii
CREATE EXTENSION fiscolib;
CREATE TEMP TABLE caso AS
SELECT c[1]::integer AS linha, c[2] AS tipo, convert_from(decode(c[3], 'hex'), 'SQL_ASCII') AS texto,
       c[4]::integer AS codigo, c[5] AS motivo, c[6]::bigint AS posicao, nullif(c[7], '') AS esperado,
       nullif(convert_from(decode(c[8], 'hex'), 'SQL_ASCII'), '') AS mensagem
FROM regexp_split_to_table(:'casos', ' ') AS l, string_to_array(l, ',') AS c;
SELECT count(*) AS casos,
       count(*) FILTER (WHERE r.codigo = c.codigo AND r.motivo = c.motivo AND r.posicao = c.posicao
                          AND (c.esperado IS NULL OR r.esperado = c.esperado)
                          AND (c.mensagem IS NULL OR r.mensagem = c.mensagem)) AS conferem
FROM caso AS c,
     fiscolib.numero_valida_como(NULL::fiscolib.resultado_documento, c.tipo, c.texto) AS r;
SELECT r.motivo, r.posicao, r.encontrado, r.mensagem FROM fiscolib.cpf_valida('1234é') AS r;
\c :base
DROP DATABASE fiscolib_documento_ascii;
