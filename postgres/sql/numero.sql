-- The verbs that take the kind: every kind the library lists through the
-- same functions, the row types they fill, their misuse, and the functions
-- of each kind inlined into them.
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS fiscolib;
RESET client_min_messages;
\set VERBOSITY sqlstate

-- The kinds, from the library, in its order.
SELECT * FROM fiscolib.tipos();

-- A number of each kind from the generator (a state's in SP, the uf
-- ignored by the others) is valid to every verb, names its kind, and its
-- mask and its characters give each other back.
SELECT t.identificador, g, r.codigo, r.motivo, r.tipo, r.mensagem,
       fiscolib.numero_consiste(t.identificador, g, 'SP') AS consiste,
       fiscolib.numero_e_valido(t.identificador, g, 'SP') AS e_valido,
       fiscolib.numero_motivo(t.identificador, g, 'SP') IS NULL AS sem_motivo,
       f AS formatado,
       fiscolib.numero_normaliza(t.identificador, f, 'SP') = g AS ida_e_volta
FROM fiscolib.tipos() AS t, fiscolib.numero_gera(t.identificador, 1, 42, 'SP') AS g,
     fiscolib.numero_valida(t.identificador, g, 'SP') AS r,
     fiscolib.numero_formata(t.identificador, g, 'SP') AS f;

-- Each kind's reasons, field by field: a check digit, a length, a symbol.
SELECT t.identificador, x.numero, r.*
FROM fiscolib.tipos() AS t,
     LATERAL (SELECT left(g, -1) || translate(right(g, 1), '0123456789', '1234567890') FROM fiscolib.numero_gera(t.identificador, 1, 7, 'SP') AS g
              UNION ALL SELECT '123' UNION ALL SELECT '12#45') AS x(numero),
     fiscolib.numero_valida(t.identificador, x.numero, 'SP') AS r
ORDER BY t.identificador, x.numero;

-- The set documento: a CNPJ or a CPF by length; neither names no kind and
-- lists both lengths.
SELECT n, r.codigo, r.motivo, r.tipo, r.comprimentos, r.mensagem
FROM (VALUES ('529.982.247-25'), ('12.ABC.345/01DE-35'), ('120.46211.99-7'), ('1234')) AS t(n),
     fiscolib.numero_valida('documento', n) AS r;

-- The records of each kind's own functions are numero_valida's fields of
-- the same names.
SELECT k, count(*) AS numeros,
       count(*) FILTER (WHERE (r.codigo, r.motivo, r.mensagem, r.tipo, r.alfanumerico, r.posicao, r.comprimento,
                               r.esperado, r.encontrado) IS NOT DISTINCT FROM
                              (d.codigo, d.motivo, d.mensagem, d.tipo, d.alfanumerico, d.posicao, d.comprimento,
                               d.esperado, d.encontrado)) AS iguais
FROM (VALUES ('cnpj'), ('cpf'), ('pis'), ('documento')) AS t(k),
     (VALUES ('12.ABC.345/01DE-35'), ('529.982.247-25'), ('120.46211.99-7'), ('120.46211.99-8'), ('12abc34501de35'),
             ('1234é'), (''), (NULL), ('11111111111')) AS n(numero),
     fiscolib.numero_valida(k, numero) AS r,
     LATERAL (SELECT * FROM fiscolib.cnpj_valida(numero) WHERE k = 'cnpj'
              UNION ALL SELECT * FROM fiscolib.cpf_valida(numero) WHERE k = 'cpf'
              UNION ALL SELECT * FROM fiscolib.pis_valida(numero) WHERE k = 'pis'
              UNION ALL SELECT * FROM fiscolib.documento_valida(numero) WHERE k = 'documento') AS d
GROUP BY k ORDER BY k;
SELECT count(*) AS numeros,
       count(*) FILTER (WHERE (r.codigo, r.motivo, r.mensagem, r.posicao, r.comprimento, r.comprimentos, r.esperado,
                               r.encontrado, r.prefixo, r.aceitos, r.serie, r.completada, r.zeros, r.forma, r.uf,
                               r.forma_codigo) IS NOT DISTINCT FROM
                              (v.codigo, v.motivo, v.mensagem, v.posicao, v.comprimento, v.comprimentos, v.esperado,
                               v.encontrado, v.prefixo, v.aceitos, v.serie, v.completada, v.zeros, v.forma, v.uf,
                               v.forma_codigo)) AS iguais
FROM (VALUES ('01.004.823/001-13', 'AC'), ('0218763458000', 'AC'), ('166308544', 'GO'), ('100482300112', 'AC'),
             ('0100482300112', 'ZZ'), ('ISENTO', NULL), (NULL, 'SP')) AS t(n, u),
     fiscolib.numero_valida('ie', n, u) AS r, fiscolib.valida(n, u) AS v;

-- One call site whose kind changes from call to call (PL/pgSQL keeps an
-- expression between calls): each answer is its own kind's.
CREATE FUNCTION pg_temp.alterna(n text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  k text;
  r text := '';
BEGIN
  FOREACH k IN ARRAY ARRAY['cnpj', 'cpf', 'pis', 'cpf', 'documento', 'cnpj'] LOOP
    r := r || k || '=' || fiscolib.numero_consiste(k, n) || ' ';
  END LOOP;
  RETURN r;
END $$;
SELECT pg_temp.alterna('529.982.247-25'), pg_temp.alterna('120.46211.99-7');

-- The rules: the state registration's two; a kind without them takes only
-- today's (a null is today's).
SELECT fiscolib.numero_consiste('ie', '0018763458000', 'AC') AS atuais,
       fiscolib.numero_consiste('ie', '0018763458000', 'AC', 'exportadas') AS exportadas,
       fiscolib.numero_consiste('cpf', '52998224725', NULL, 'atuais') AS cpf_atuais,
       fiscolib.numero_consiste('cpf', '52998224725', 'SP', NULL) AS cpf_nulas;

-- A null number is the empty text, as everywhere.
SELECT t.identificador, r.codigo, r.motivo, fiscolib.numero_formata(t.identificador, NULL, 'SP') AS formata
FROM fiscolib.tipos() AS t, fiscolib.numero_valida(t.identificador, NULL, 'SP') AS r;

-- numero_gera: the same numbers as each kind's own generator; a state's
-- form by its code.
SELECT array(SELECT fiscolib.numero_gera('cnpj', 3, 5, alfanumerico => true)) = array(SELECT fiscolib.cnpj_gera(3, 5, true)) AS cnpj,
       array(SELECT fiscolib.numero_gera('cpf', 3, 5)) = array(SELECT fiscolib.cpf_gera(3, 5)) AS cpf,
       array(SELECT fiscolib.numero_gera('pis', 3, 5)) = array(SELECT fiscolib.pis_gera(3, 5)) AS pis,
       array(SELECT fiscolib.numero_gera('ie', 3, 5, 'PE', '14-digitos')) = array(SELECT fiscolib.gera('PE', '14-digitos', 3, 5)) AS ie,
       array(SELECT fiscolib.numero_gera('cnpj', 3, 5, 'SP', 'nenhuma')) = array(SELECT fiscolib.cnpj_gera(3, 5)) AS uf_ignorada,
       (SELECT count(*) FROM fiscolib.numero_gera('pis')) AS uma;

-- Misuse: a kind the library does not list (the identifier exactly, in
-- lower case), rules a kind does not have, a set or letters to the
-- generator, the bounds.
SELECT fiscolib.numero_consiste('qualquer', '1');
SELECT fiscolib.numero_e_valido('CPF', '1');
SELECT fiscolib.numero_valida('', '1');
SELECT fiscolib.numero_motivo(NULL, '1');
SELECT fiscolib.numero_formata(' pis', '12046211997');
SELECT fiscolib.numero_consiste('pis', '12046211997', NULL, 'exportadas');
SELECT fiscolib.numero_consiste('ie', '1', 'SP', 'hoje');
SELECT fiscolib.numero_gera('documento');
SELECT fiscolib.numero_gera('pis', alfanumerico => true);
SELECT fiscolib.numero_gera('ie', 1, 0, 'SP', alfanumerico => true);
SELECT fiscolib.numero_gera('pis', 0);
SELECT fiscolib.numero_gera('pis', NULL);
SELECT fiscolib.numero_gera('cpf', 1, -1);
SELECT fiscolib.numero_gera('ie');
SELECT fiscolib.numero_gera('xx');
\set VERBOSITY default
SELECT fiscolib.numero_valida('cnpj ', '1');
SELECT fiscolib.numero_e_valido('documento', '1', NULL, 'exportadas');
SELECT fiscolib.numero_gera('documento', 2);
SELECT fiscolib.numero_gera('cpf', 1, 0, alfanumerico => true);
\set VERBOSITY sqlstate

-- numero_valida_como fills any row type made of numero_resultado's
-- columns, by name, in its own order, a dropped column left null; any
-- other column, type or kind of molde is refused.
CREATE TYPE pg_temp.veredito AS (motivo text, codigo integer, sobra text, tipo text);
ALTER TYPE pg_temp.veredito DROP ATTRIBUTE sobra;
SELECT (fiscolib.numero_valida_como(NULL::pg_temp.veredito, 'pis', '120.46211.99-8')).*;
CREATE TYPE pg_temp.estranho AS (codigo integer, nota text);
CREATE TYPE pg_temp.torto AS (codigo bigint);
CREATE DOMAIN pg_temp.dominio AS fiscolib.resultado_documento;
SELECT fiscolib.numero_valida_como(NULL::pg_temp.estranho, 'pis', '1');
SELECT fiscolib.numero_valida_como(NULL::pg_temp.torto, 'pis', '1');
SELECT fiscolib.numero_valida_como(NULL::fiscolib.detalhe, 'ie', '1', 'SP');
SELECT fiscolib.numero_valida_como(NULL::integer, 'pis', '1');
SELECT fiscolib.numero_valida_como(NULL::pg_temp.dominio, 'pis', '1');
SELECT fiscolib.numero_valida_como(ROW(1), 'pis', '1');
\set VERBOSITY default
SELECT fiscolib.numero_valida_como(NULL::pg_temp.estranho, 'pis', '1');
SELECT fiscolib.numero_valida_como(NULL::pg_temp.torto, 'pis', '1');
\set VERBOSITY sqlstate

-- Every function in SQL is inlined: a call over a table's columns plans as
-- the verb's call, the function itself gone from the plan, a generator
-- too (in FROM).
CREATE TEMP TABLE argumentos (t text, i integer, b bigint, l boolean);
CREATE FUNCTION pg_temp.plano(f regprocedure) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  p pg_proc;
  chamada text;
  plano text := '';
  linha text;
BEGIN
  SELECT * INTO p FROM pg_proc WHERE oid = f;
  chamada := format('%s(%s)', f::oid::regproc,
                    (SELECT string_agg(CASE a WHEN 'text'::regtype THEN 'a.t' WHEN 'integer'::regtype THEN 'a.i'
                                              WHEN 'bigint'::regtype THEN 'a.b' ELSE 'a.l' END, ', ' ORDER BY n)
                     FROM unnest(p.proargtypes::regtype[]) WITH ORDINALITY AS x(a, n)));
  FOR linha IN EXECUTE 'EXPLAIN (VERBOSE, COSTS OFF) SELECT '
      || CASE WHEN p.proretset THEN 'g FROM argumentos AS a, ' || chamada || ' AS g' ELSE chamada || ' FROM argumentos AS a' END
  LOOP
    plano := plano || linha || E'\n';
  END LOOP;
  RETURN plano;
END $$;
SELECT p.proname, p.proretset,
       position('fiscolib.' || p.proname || '(' IN x.plano) = 0 AND position('Function Scan' IN x.plano) = 0 AS inlinada,
       substring(x.plano FROM 'fiscolib\.(numero_[a-z_]+)\(') AS verbo
FROM pg_proc AS p, pg_temp.plano(p.oid) AS x(plano)
WHERE p.pronamespace = 'fiscolib'::regnamespace AND p.prolang = (SELECT oid FROM pg_language WHERE lanname = 'sql')
ORDER BY 1;

-- PIS/PASEP/NIT: the mask, the check digit, the domain.
SELECT n, fiscolib.pis_consiste(n) AS consiste, fiscolib.pis_formata(n) AS formata, fiscolib.pis_normaliza(n) AS normaliza,
       (fiscolib.pis_valida(n)).mensagem
FROM (VALUES ('120.46211.99-7'), ('12046211997'), ('120.46211.99-8'), ('00000000000'), ('1204621199'),
             ('12046211997a')) AS t(n);
CREATE TABLE trabalhador (nit fiscolib.pis NOT NULL);
INSERT INTO trabalhador SELECT fiscolib.pis_formata(g) FROM fiscolib.pis_gera(3, 11) AS g;
INSERT INTO trabalhador VALUES ('120.46211.99-8');
\set VERBOSITY default
INSERT INTO trabalhador VALUES ('11111111111');
\set VERBOSITY sqlstate
SELECT count(*) AS linhas, bool_and(fiscolib.pis_e_valido(nit)) AS validas FROM trabalhador;
DROP TABLE trabalhador;
