-- Export/import database "ExpImp"
DEFINE DataDir = 'ExpImp';
DEFINE DataOwnerName = 'VUKTH';
DEFINE MajorProductVersion = 3;
DEFINE MinorProductVersion = 0;
DEFINE VersionExt = '.' + FormatZahl('000', MajorProductVersion * 100 + MinorProductVersion);
DEFINE EXPIMPEIDBase = 100000;

CREATE DICTIONARY USING DataDir WITH REPLACE COMPAT;

INCLUDE 'Global.sql';

SET DOMAIN TYPE EXPORTART = ENUMID : 'TExportart';
SET DOMAIN NULL EXPORTART = -1;
SET DOMAIN ENUMID EXPIMPEIDBase + 100 EXPORTART =
  eaSignatur : 'Signatur' : 'S',
  eaHeader : 'Header' : 'H',
  eaSchema : 'Schema' : 'C',
  eaDaten : 'Daten' : 'D';

CREATE TABLE ExpImpKopf USING 'ExImKopf' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Exportart EXPORTART,
  Table_ID INTEGER(2),
  PK CHAR(MAX_PK_SIZE),
  LUK CHAR(MAX_PK_SIZE),
  Wurzel LOGICAL(1)
)
WITH INDEX (
  Exportart UNIQUE MOD SEG, Table_ID UNIQUE MOD SEG, PK UNIQUE MOD,
  Exportart SEG, Table_ID SEG, LUK,
  Exportart SEG, Wurzel SEG, ID
);

CREATE TABLE ExpImpDaten USING 'ExImDat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ExpImp_ID, Segment),
  ExpImp_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(SMALL_BLOB_SIZE)
);

CREATE FOREIGN KEY ExpImpDaten:ExpImpKopf ExpImpDaten(ExpImp_ID) REFERENCES ExpImpKopf AS n:1 ON DELETE CASCADE;
