-- Hostile input through every function: each character from U+0001 to
-- U+00FF in several places of numbers of the states with fixed digits, the
-- DF number whose second character is '£', emoji, long texts and odd state
-- codes, under both rule sets. Whatever comes in, every value that comes out
-- is valid text of the database (convert_to checks it); postgres/restauro.sh
-- dumps and restores the tables this leaves. The same for the federal
-- numbers.
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS fiscolib;
RESET client_min_messages;

CREATE TABLE entrada_hostil AS
SELECT row_number() OVER () AS id, ie, uf FROM (
  SELECT CASE p WHEN 1 THEN chr(c) || n
                WHEN 2 THEN left(n, 1) || chr(c) || substr(n, 3)
                WHEN 3 THEN left(n, 1) || chr(c) || substr(n, 2)
                WHEN 4 THEN left(n, 5) || chr(c) || substr(n, 6)
                ELSE n || chr(c) END AS ie, uf
  FROM (VALUES ('AL'), ('AP'), ('DF'), ('MA'), ('PE'), ('RN'), ('SP'), ('AC')) AS u(uf),
       LATERAL fiscolib.gera(u.uf, NULL, 1, 1) AS n,
       generate_series(1, 255) AS c, generate_series(1, 5) AS p
  UNION ALL
  SELECT ie, uf FROM (VALUES
    (E'0\u00a331338494604', 'DF'), (E'0\u00a3', 'DF'), (E'\u00a3', 'DF'),
    ('0100482300112😀', 'AC'), ('😀0100482300112', 'AC'), ('01004823001😀2', 'AC'), ('20123456😀', 'RN'),
    ('😀', '😀'), ('110042490114', 'S😀'), ('110042490114', 'São Paulo'), ('110042490114', repeat('€', 40)),
    (repeat('😀', 100000), 'SP'), (repeat(E'\u00a3', 300000) || '110042490114', 'SP'),
    (repeat('1', 1000000), 'MG'), (repeat('.', 500000) || '€', 'SP'), (NULL, NULL), ('', ''), (NULL, 'SP')
  ) AS t(ie, uf)
  UNION ALL
  SELECT '0731338494604', chr(c) || 'F' FROM generate_series(1, 255) AS c
  UNION ALL
  SELECT '0731338494604', 'D' || chr(c) FROM generate_series(1, 255) AS c
) AS todas;

CREATE TABLE saida_hostil AS
SELECT e.id, r.regras,
       fiscolib.consiste(e.ie, e.uf, r.regras) AS consiste,
       fiscolib.e_valida(e.ie, e.uf, r.regras) AS e_valida,
       fiscolib.valida(e.ie, e.uf, r.regras) AS resultado,
       fiscolib.motivo(e.ie, e.uf, r.regras) AS motivo,
       fiscolib.detalha(e.ie, e.uf, r.regras) AS detalhe,
       fiscolib.formata(e.ie, e.uf) AS formata,
       fiscolib.normaliza(e.ie, e.uf) AS normaliza,
       array(SELECT a.uf || ' ' || a.forma || ' ' || a.codigo FROM fiscolib.ufs_que_aceitam(e.ie) AS a) AS aceitam
FROM entrada_hostil AS e, (VALUES ('atuais'), ('exportadas')) AS r(regras);

-- Every row, every field, valid UTF-8.
SELECT count(*) AS linhas, count(convert_to(s::text, 'UTF8')) AS validas,
       count(DISTINCT (s.resultado).motivo) AS motivos
FROM saida_hostil AS s;
SELECT (s.resultado).codigo, (s.resultado).motivo, count(*)
FROM saida_hostil AS s GROUP BY 1, 2 ORDER BY 1, 2;

-- The DF number under the exported rules: the prefix found, as the text has it.
SELECT r.motivo, r.prefixo, r.mensagem
FROM fiscolib.valida(E'0\u00a331338494604', 'DF', 'exportadas') AS r;

-- The federal numbers: each character from U+0001 to U+00FF at the start,
-- in place of and beside a character of the root, in a check digit and at
-- the end of generated numbers (one of each kind without a state, and an
-- alphanumeric CNPJ) and of masked ones; emoji, lower case, long texts,
-- nulls. Every verb of every kind, and of documento, over each.
CREATE TABLE entrada_documento_hostil AS
SELECT row_number() OVER () AS id, numero FROM (
  SELECT CASE p WHEN 1 THEN chr(c) || n
                WHEN 2 THEN left(n, 3) || chr(c) || substr(n, 5)
                WHEN 3 THEN left(n, 3) || chr(c) || substr(n, 4)
                WHEN 4 THEN left(n, -1) || chr(c)
                ELSE n || chr(c) END AS numero
  FROM (SELECT fiscolib.numero_gera(identificador, 1, 1) FROM fiscolib.tipos() WHERE NOT com_uf
        UNION ALL SELECT fiscolib.cnpj_gera(1, 1, true) UNION ALL SELECT '12.ABC.345/01DE-35'
        UNION ALL SELECT '529.982.247-25' UNION ALL SELECT '120.46211.99-7') AS g(n),
       generate_series(1, 255) AS c, generate_series(1, 5) AS p
  UNION ALL
  SELECT numero FROM (VALUES
    ('12ABC34501DE3😀'), ('😀'), ('12abc34501de35'), ('ſ2ABC34501DE35'), ('12ABC34501DEſ5'),
    (repeat('😀', 100000)), (repeat(E'\u00a3', 300000) || '12ABC34501DE35'), (repeat('A', 1000000)),
    (repeat('.', 500000) || '52998224725'), (NULL), (''), (' ./- '), ('00000000000000'), ('111.111.111-11'), ('AAAAAAAAAAAAAA')
  ) AS t(numero)
) AS todas;

CREATE TABLE saida_documento_hostil AS
SELECT e.id, k.tipo,
       fiscolib.numero_consiste(k.tipo, e.numero) AS consiste,
       fiscolib.numero_e_valido(k.tipo, e.numero) AS e_valido,
       fiscolib.numero_valida_como(NULL::fiscolib.resultado_documento, k.tipo, e.numero) AS resultado,
       fiscolib.numero_formata(k.tipo, e.numero) AS formata,
       fiscolib.numero_normaliza(k.tipo, e.numero) AS normaliza,
       fiscolib.numero_motivo(k.tipo, e.numero) AS motivo
FROM entrada_documento_hostil AS e,
     (SELECT identificador FROM fiscolib.tipos() WHERE NOT com_uf UNION ALL SELECT 'documento') AS k(tipo);

SELECT count(*) AS linhas, count(convert_to(s::text, 'UTF8')) AS validas,
       count(DISTINCT (s.resultado).motivo) AS motivos,
       count(*) FILTER (WHERE (s.consiste = 0) <> s.e_valido OR s.consiste <> (s.resultado).codigo
                          OR (s.formata IS NULL) <> (s.consiste <> 0)
                          OR (s.motivo IS NULL) <> (s.consiste = 0)) AS discordam
FROM saida_documento_hostil AS s;
SELECT s.tipo, (s.resultado).codigo, (s.resultado).motivo, count(*)
FROM saida_documento_hostil AS s GROUP BY 1, 2, 3 ORDER BY 1, 2, 3;
