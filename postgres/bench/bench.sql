-- SPDX-License-Identifier: MIT
-- The benchmark's tables and its peer, for bench.sh: a table of :linhas
-- registrations of the 27 states (valid ones masked and unmasked, wrong
-- check digits, cut numbers), a PL/pgSQL validator of the kind registries
-- keep, and a table of about :linhas CNPJs.
\set ON_ERROR_STOP on
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS fiscolib;

-- The peer: written the usual way, a loop over the characters and weights,
-- SP and BA checked, the other states by their length. Parallel safe, as the
-- extension's functions are, so that both get the same plans.
CREATE OR REPLACE FUNCTION valida_ie_plpgsql(p_ie text, p_uf text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  v_digitos text := '';
  v_c text;
  v_rural boolean := false;
  v_soma integer;
  v_resto integer;
  v_dv1 integer;
  v_dv2 integer;
  v_k integer;
  v_mod10 boolean;
  v_pesos integer[];
  i integer;
BEGIN
  IF upper(trim(p_ie)) = 'ISENTO' THEN
    RETURN true;
  END IF;
  FOR i IN 1 .. length(p_ie) LOOP
    v_c := substr(p_ie, i, 1);
    IF v_c BETWEEN '0' AND '9' THEN
      v_digitos := v_digitos || v_c;
    ELSIF upper(v_c) = 'P' AND upper(p_uf) = 'SP' AND v_digitos = '' AND NOT v_rural THEN
      v_rural := true;
    ELSIF v_c NOT IN ('.', '-', '/', ' ') THEN
      RETURN false;
    END IF;
  END LOOP;

  IF upper(p_uf) = 'SP' THEN
    IF length(v_digitos) <> 12 THEN
      RETURN false;
    END IF;
    v_pesos := ARRAY[1, 3, 4, 5, 6, 7, 8, 10];
    v_soma := 0;
    FOR i IN 1 .. 8 LOOP
      v_soma := v_soma + substr(v_digitos, i, 1)::integer * v_pesos[i];
    END LOOP;
    v_dv1 := (v_soma % 11) % 10;
    IF v_rural THEN
      RETURN substr(v_digitos, 1, 1) = '0' AND v_dv1 = substr(v_digitos, 9, 1)::integer;
    END IF;
    IF v_dv1 <> substr(v_digitos, 9, 1)::integer THEN
      RETURN false;
    END IF;
    v_pesos := ARRAY[3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2];
    v_soma := 0;
    FOR i IN 1 .. 11 LOOP
      v_soma := v_soma + substr(v_digitos, i, 1)::integer * v_pesos[i];
    END LOOP;
    v_dv2 := (v_soma % 11) % 10;
    RETURN v_dv2 = substr(v_digitos, 12, 1)::integer;

  ELSIF upper(p_uf) = 'BA' THEN
    IF length(v_digitos) NOT IN (8, 9) THEN
      RETURN false;
    END IF;
    v_k := length(v_digitos) - 2;
    v_mod10 := substr(v_digitos, CASE WHEN v_k = 7 THEN 2 ELSE 1 END, 1) IN ('0', '1', '2', '3', '4', '5', '8');
    -- the second check digit first, over the number
    v_soma := 0;
    FOR i IN 1 .. v_k LOOP
      v_soma := v_soma + substr(v_digitos, i, 1)::integer * (v_k + 2 - i);
    END LOOP;
    IF v_mod10 THEN
      v_resto := v_soma % 10;
      v_dv2 := CASE WHEN v_resto = 0 THEN 0 ELSE 10 - v_resto END;
    ELSE
      v_resto := v_soma % 11;
      v_dv2 := CASE WHEN v_resto < 2 THEN 0 ELSE 11 - v_resto END;
    END IF;
    -- then the first, over the number and the second digit
    v_soma := v_dv2 * 2;
    FOR i IN 1 .. v_k LOOP
      v_soma := v_soma + substr(v_digitos, i, 1)::integer * (v_k + 3 - i);
    END LOOP;
    IF v_mod10 THEN
      v_resto := v_soma % 10;
      v_dv1 := CASE WHEN v_resto = 0 THEN 0 ELSE 10 - v_resto END;
    ELSE
      v_resto := v_soma % 11;
      v_dv1 := CASE WHEN v_resto < 2 THEN 0 ELSE 11 - v_resto END;
    END IF;
    RETURN v_dv1 = substr(v_digitos, v_k + 1, 1)::integer
       AND v_dv2 = substr(v_digitos, v_k + 2, 1)::integer;

  ELSE
    RETURN length(v_digitos) BETWEEN 8 AND 14;
  END IF;
END $$;

-- The rows: per state, four in ten valid and masked, three valid as typed
-- digits, two with the last digit changed, one cut short.
DROP TABLE IF EXISTS cadastro_bench;
CREATE UNLOGGED TABLE cadastro_bench (uf text NOT NULL, ie text NOT NULL);
INSERT INTO cadastro_bench
SELECT u.uf,
       CASE WHEN x.i % 10 < 4 THEN fiscolib.formata(x.g, u.uf)
            WHEN x.i % 10 < 7 THEN x.g
            WHEN x.i % 10 < 9 THEN left(x.g, -1) || translate(right(x.g, 1), '0123456789', '1234567890')
            ELSE left(x.g, -1) END
FROM fiscolib.ufs() AS u(uf),
     fiscolib.gera(u.uf, NULL, (:linhas + 26) / 27, 2026) WITH ORDINALITY AS x(g, i);
VACUUM (FREEZE, ANALYZE) cadastro_bench;
-- What the table holds; on SP and BA the peer must agree with the extension.
SELECT count(*) AS linhas, pg_size_pretty(pg_relation_size('cadastro_bench')) AS tamanho,
       count(*) FILTER (WHERE fiscolib.e_valida(ie, uf)) AS validas,
       (SELECT count(*) FILTER (WHERE fiscolib.e_valida(ie, uf) <> valida_ie_plpgsql(ie, uf))
        FROM cadastro_bench WHERE uf IN ('SP', 'BA')) AS divergencias_sp_ba
FROM cadastro_bench;

-- CNPJs for the cnpj_e_valido scan: per ten rows, three alphanumeric and two
-- numeric in the mask, two bare, two with the last digit changed, one cut
-- short.
DROP TABLE IF EXISTS cnpj_bench;
CREATE UNLOGGED TABLE cnpj_bench (numero text NOT NULL);
-- Half alphanumeric, half numeric; gera makes at most a million a call, so
-- a larger table repeats them.
SELECT least((:linhas + 1) / 2, 1000000) AS por_tipo \gset
INSERT INTO cnpj_bench
SELECT CASE WHEN x.i % 10 < 5 THEN fiscolib.cnpj_formata(x.g)
            WHEN x.i % 10 < 7 THEN x.g
            WHEN x.i % 10 < 9 THEN left(x.g, -1) || translate(right(x.g, 1), '0123456789', '1234567890')
            ELSE left(x.g, -1) END
FROM generate_series(1, (:linhas + 2 * :por_tipo - 1) / (2 * :por_tipo)) AS copia,
     (SELECT * FROM fiscolib.cnpj_gera(:por_tipo, 2026, true) WITH ORDINALITY AS a(g, i)
      UNION ALL SELECT * FROM fiscolib.cnpj_gera(:por_tipo, 2026) WITH ORDINALITY AS b(g, i)) AS x;
VACUUM (FREEZE, ANALYZE) cnpj_bench;
SELECT count(*) AS cnpjs, pg_size_pretty(pg_relation_size('cnpj_bench')) AS tamanho,
       count(*) FILTER (WHERE fiscolib.cnpj_e_valido(numero)) AS validos
FROM cnpj_bench;
