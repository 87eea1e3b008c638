-- The SQL functions over both rule sets: verdicts, reasons, masks, the
-- generator, nulls and misuse.
CREATE EXTENSION fiscolib;
\set VERBOSITY sqlstate

-- The schema holds every function, each immutable and parallel safe, none
-- strict but detalha (deprecated, as it was in 1.0): a null reads as the
-- empty text.
SELECT p.proname, p.provolatile, p.proparallel, p.proisstrict
FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
WHERE n.nspname = 'fiscolib' ORDER BY 1;

-- The extension's version is the library's major.minor, or the next minor
-- while that release is prepared; \dx describes all it validates.
SELECT extversion, extversion IN (v[1] || '.' || v[2], v[1] || '.' || (v[2]::integer + 1)) AS segue_a_biblioteca,
       obj_description(e.oid, 'pg_extension') AS descricao
FROM pg_extension e, regexp_match(fiscolib.versao(), '^(\d+)\.(\d+)') AS v WHERE extname = 'fiscolib';

-- Verdicts under both rule sets, masked and unmasked.
SELECT ie, uf,
       fiscolib.consiste(ie, uf) AS atuais,
       fiscolib.consiste(ie, uf, 'exportadas') AS exportadas,
       fiscolib.e_valida(ie, uf) AS e_valida
FROM (VALUES
  -- valid under both
  ('0100482300112', 'AC'), ('110042490114', 'SP'), ('12345678-50', 'PR'),
  ('123456785089', 'SP'),
  -- masks: dropped today, a non-digit to the exported function
  ('01.004.823/001-12', 'AC'), ('110.042.490.114', 'SP'), ('P-01100424.3/002', 'SP'),
  ('1234567-48', 'BA'), ('29.022.783-6', 'TO'), ('062.307.904/0081', 'MG'),
  -- where the rule sets disagree: AC's prefix, AM's padding, BA's 9 digits,
  -- SP's lower-case "p"
  ('0018763458000', 'AC'), ('04806352', 'AM'), ('123456748', 'BA'), ('p011004243002', 'SP'),
  -- a wrong check digit, a wrong length
  ('0100482300113', 'AC'), ('11004249011', 'SP'),
  -- the state code today: either case, blanks around dropped, two letters
  ('0100482300112', 'ac'), ('0100482300112', 'ACRE'), ('0100482300112', ' AC '),
  ('0100482300112', 'AC.'),
  ('0100482300112', 'ZZ'), ('0100482300112', ''),
  -- the exemption marker, whatever the state code
  ('isento', 'XX'), (' ISENTO ', ''), ('ISENTO.', 'SP'),
  -- empty, blanks, a stray letter
  ('', 'SP'), ('   ', 'SP'), ('11004249011x', 'SP')
) AS t(ie, uf);

-- Every reason, field by field.
SELECT t.ie, t.uf, t.regras, r.*
FROM (VALUES
  ('01.004.823/001-12', 'AC', 'atuais'),      -- VALIDA
  ('Isento', 'SP', 'atuais'),                 -- ISENTA
  ('0100482300112', '', 'atuais'),            -- UF_VAZIA
  ('0100482300112', 'ZZ', 'atuais'),          -- UF_DESCONHECIDA
  (' .-/ ', 'SP', 'atuais'),                  -- VAZIA
  ('110.042_490.114', 'SP', 'atuais'),        -- CARACTERE
  ('1100424901', 'SP', 'atuais'),             -- COMPRIMENTO
  ('0218763458000', 'AC', 'atuais'),          -- PREFIXO
  ('29040227836', 'TO', 'exportadas'),        -- FAIXA
  ('01.004.823/001-13', 'AC', 'atuais'),      -- DIGITO, at its place in the text as given
  ('1x0042490114', 'SP', 'exportadas'),       -- a character the exported rule converts
  ('0100482300113', 'AC', 'exportadas'),
  ('100482300112', 'AC', 'atuais'),           -- COMPRIMENTO with the zero it lost
  ('166308544', 'GO', 'atuais')               -- PREFIXO whose check digits match
) AS t(ie, uf, regras), fiscolib.valida(ie, uf, regras) AS r;
-- detalha, deprecated, in 1.0's row.
SELECT ie, d.* FROM (VALUES ('1100424901'), ('110042490115'), ('110042490114')) AS t(ie),
     fiscolib.detalha(ie, 'SP') AS d;

-- motivo: null for a valid number, else the message.
SELECT ie, uf, fiscolib.motivo(ie, uf) AS atuais, fiscolib.motivo(ie, uf, 'exportadas') AS exportadas
FROM (VALUES ('110042490114', 'SP'), ('110.042.490.114', 'SP'), ('110042490115', 'SP'),
             ('ISENTO', 'ZZ'), ('030000004', 'AP')) AS t(ie, uf);

-- formata and normaliza: today's rules only; null when not valid.
SELECT ie, uf, fiscolib.formata(ie, uf) AS formata, fiscolib.normaliza(ie, uf) AS normaliza
FROM (VALUES ('0100482300112', 'AC'), (' 01.004.823/001-12 ', 'ac'), ('p011004243002', 'SP'),
             ('110042490114', 'SP'), ('0100482300113', 'AC'), ('0018763458000', 'AC'),
             ('01004823001x2', 'AC'), ('0100482300112', 'ZZ')) AS t(ie, uf);

-- regras: exactly one of the two names, in lower case, as in every face;
-- a NULL is the default, 'atuais' (numbers the rule sets judge apart show
-- which one it took, in every function that takes regras); anything else is
-- refused.
SELECT fiscolib.consiste('0100482300112', 'AC', 'atuais'), fiscolib.e_valida('0100482300112', 'AC', 'exportadas');
SELECT ie, uf, fiscolib.consiste(ie, uf, NULL) AS consiste, fiscolib.e_valida(ie, uf, regras => NULL) AS e_valida,
       fiscolib.valida(ie, uf, NULL) = fiscolib.valida(ie, uf) AS valida_atuais,
       fiscolib.motivo(ie, uf, NULL) IS NOT DISTINCT FROM fiscolib.motivo(ie, uf, 'atuais') AS motivo_atuais,
       fiscolib.consiste(ie, uf, 'exportadas') AS exportadas
FROM (VALUES ('0018763458000', 'AC'), ('123456748', 'BA'), ('p011004243002', 'SP'),
             ('110.042.490.114', 'SP')) AS t(ie, uf);
SELECT fiscolib.consiste('0100482300112', 'AC', 'ATUAIS');
SELECT fiscolib.e_valida('0100482300112', 'AC', 'Exportadas');
SELECT fiscolib.consiste('0100482300112', 'AC', 'hoje');
SELECT fiscolib.e_valida('0100482300112', 'AC', '');
SELECT fiscolib.valida('0100482300112', 'AC', 'atuais ');
SELECT fiscolib.motivo('0100482300112', 'AC', repeat('x', 100000));
\set VERBOSITY default
SELECT fiscolib.consiste('0100482300112', 'AC', 'exportada');
SELECT fiscolib.e_valida('0100482300112', 'AC', 'ATUAIS');
SELECT fiscolib.consiste('0100482300112', 'AC', repeat('regras', 20));
\set VERBOSITY sqlstate
-- ...even where the answer would not need it.
SELECT fiscolib.e_valida('ISENTO', 'SP', 'nenhuma');

-- A null registration or state code is the empty text, as in every face.
SELECT ie, uf, fiscolib.consiste(ie, uf) AS consiste, fiscolib.e_valida(ie, uf) AS e_valida,
       (fiscolib.valida(ie, uf)).motivo, fiscolib.motivo(ie, uf) AS mensagem,
       fiscolib.formata(ie, uf) AS formata, fiscolib.normaliza(ie, uf) AS normaliza,
       (fiscolib.valida(ie, uf)) = (fiscolib.valida(coalesce(ie, ''), coalesce(uf, ''))) AS como_vazia
FROM (VALUES (NULL, 'SP'), ('110042490114', NULL), (NULL, NULL), ('ISENTO', NULL)) AS t(ie, uf);
SELECT count(*) AS nenhuma FROM fiscolib.ufs_que_aceitam(NULL);

-- Bad input: a megabyte, every byte of ASCII, never an error.
SELECT fiscolib.consiste(repeat('1', 1000000), 'SP') AS megabyte,
       fiscolib.consiste(repeat('.', 1000000) || '110042490114', 'SP') AS mascara_longa,
       (fiscolib.valida(repeat('1', 1000000), 'SP')).motivo AS motivo;
SELECT fiscolib.consiste(chr(c) || '110042490114', 'SP') AS verdict, count(*)
FROM generate_series(1, 127) AS c GROUP BY 1 ORDER BY 1;

-- gera(uf, forma, quantidade, semente): numbers valid under today's rules,
-- the same for the same seed, for every state and every form.
SELECT u.uf, count(*) AS numeros, bool_and(fiscolib.e_valida(g, u.uf)) AS validos,
       count(DISTINCT g) > 1 AS variados
FROM fiscolib.ufs() AS u(uf), fiscolib.gera(u.uf, quantidade => 50, semente => 2026) AS g
GROUP BY u.uf ORDER BY u.uf;
SELECT array(SELECT fiscolib.gera('SP', NULL, 3, 7)) = array(SELECT fiscolib.gera(' sp', NULL, 3, 7)) AS mesma_semente,
       array(SELECT fiscolib.gera('SP', NULL, 3, 7)) <> array(SELECT fiscolib.gera('SP', NULL, 3, 8)) AS outra_semente,
       array(SELECT fiscolib.gera('SP', NULL, 3)) = array(SELECT fiscolib.gera('SP', NULL, 3, NULL)) AS semente_nula,
       array(SELECT fiscolib.gera('SP', NULL, 3)) = array(SELECT fiscolib.gera('SP', NULL, 3, 0)) AS semente_zero,
       (SELECT count(*) FROM fiscolib.gera('SP')) AS uma;
SELECT count(*) AS maior_semente FROM fiscolib.gera('SP', NULL, 2, 9223372036854775807);
SELECT (fiscolib.valida(g, 'SP')).forma, count(*)
FROM fiscolib.gera('SP', 'produtor-rural', 20, 1) AS g GROUP BY 1;
SELECT g, fiscolib.consiste(g, 'PE') FROM fiscolib.gera('PE', '14-digitos', 2, 5) AS g;
-- valida's forma_codigo is the code gera takes and formas lists: every form
-- of every state, generated and judged, names its own code and its own name.
SELECT count(*) AS numeros,
       count(*) FILTER (WHERE r.forma_codigo IS DISTINCT FROM f.codigo OR r.forma IS DISTINCT FROM f.nome) AS outras
FROM fiscolib.ufs() AS u(uf), fiscolib.formas(u.uf) AS f, fiscolib.gera(u.uf, f.codigo, 3, 11) AS g,
     fiscolib.valida(g, u.uf) AS r;
SELECT count(*) AS maximo FROM fiscolib.gera('AC', NULL, 1000000);
-- The bounds, an unknown state or form.
SELECT fiscolib.gera('SP', NULL, 0);
SELECT fiscolib.gera('SP', NULL, 1000001);
SELECT fiscolib.gera('SP', NULL, NULL);
SELECT fiscolib.gera('SP', NULL, 1, -1);
SELECT fiscolib.gera('XX');
SELECT fiscolib.gera('');
SELECT fiscolib.gera(NULL);
SELECT fiscolib.gera('SP', 'nenhuma');
\set VERBOSITY default
SELECT fiscolib.gera('ZZ');
SELECT fiscolib.gera('SP', '9-digitos');
SELECT fiscolib.gera('SP', NULL, 1, -5);
SELECT fiscolib.gera('SP', NULL, 0);
\set VERBOSITY sqlstate

-- formas: what gera takes, with a valid example of each.
SELECT codigo, comprimento, antiga, mascara, fiscolib.e_valida(exemplo, 'PE') AS exemplo_valido,
       fonte <> '' AS tem_fonte, vigencia <> '' AS tem_vigencia
FROM fiscolib.formas('pe');
SELECT count(*) FROM fiscolib.formas('XX');
SELECT count(*) FROM fiscolib.formas(NULL);
\set VERBOSITY default
SELECT count(*) FROM fiscolib.formas('São Paulo');
\set VERBOSITY sqlstate

-- ufs_que_aceitam: every state whose today's rules take the number.
SELECT ie, a.* FROM (VALUES ('110.042.490.114'), ('0100482300112'), ('1'), ('ISENTO')) AS t(ie),
     fiscolib.ufs_que_aceitam(ie) AS a;
SELECT g IS NOT NULL AS gerado, 'SP' IN (SELECT uf FROM fiscolib.ufs_que_aceitam(g)) AS sp_aceita
FROM fiscolib.gera('SP', NULL, 1, 3) AS g;

-- The extension is trusted: an owner of a database without superuser rights
-- installs it.
DROP EXTENSION fiscolib;
CREATE ROLE fiscolib_dono;
SELECT current_database() AS base \gset
GRANT CREATE ON DATABASE :"base" TO fiscolib_dono;
SET ROLE fiscolib_dono;
CREATE EXTENSION fiscolib;
SELECT fiscolib.e_valida('110.042.490.114', 'SP');
RESET ROLE;
-- ...and any other role calls the functions.
CREATE ROLE fiscolib_usuario;
SET ROLE fiscolib_usuario;
SELECT fiscolib.consiste('110.042.490.114', 'SP');
RESET ROLE;
DROP ROLE fiscolib_usuario;
DROP EXTENSION fiscolib;
REVOKE CREATE ON DATABASE :"base" FROM fiscolib_dono;
DROP ROLE fiscolib_dono;
CREATE EXTENSION fiscolib;
