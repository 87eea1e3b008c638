-- SPDX-License-Identifier: MIT
-- fiscolib 1.1 to 1.2: the result names its form's code too, and the
-- domains' constraints say what they check.
\echo Use "ALTER EXTENSION fiscolib UPDATE TO '1.2'" to load this file. \quit

-- A new last column: a view or a query over valida keeps the columns it
-- read, and a record a table stored reads it as null.
ALTER TYPE @extschema@.resultado ADD ATTRIBUTE forma_codigo text;

-- A domain violation names the constraint: say what failed.
ALTER DOMAIN @extschema@.cnpj RENAME CONSTRAINT cnpj_check TO cnpj_valido;
ALTER DOMAIN @extschema@.cpf RENAME CONSTRAINT cpf_check TO cpf_valido;

-- \dx shows the comment CREATE EXTENSION took from the control file of its
-- day: 1.1's spoke of state registrations alone.
COMMENT ON EXTENSION fiscolib IS
  'inscrições estaduais, CNPJ e CPF brasileiros: validação, motivos, máscaras e geração (fiscolib-ie e fiscolib-documento; licença MIT)';
