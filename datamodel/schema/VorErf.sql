-- Delivery types
CREATE TABLE Lieferart USING 'Lieferart' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KCODE (INIT),
  SubCode INTEGER(4),
  Bezeichnung CHAR(120),
  Beschreibung CHAR(200)
)
WITH INDEX (
  Short: Code UNIQUE MOD SEG, SubCode UNIQUE MOD
);

CREATE TABLE Lieferart_Nation USING 'LieferDe' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Lieferart_ID REFID (NOT NULL),
  Nation_ID REFID (NOT NULL),
  Nation_Code DENKCODE,
  Code DENKCODE,
  SubCode DENCODE,
  KU_UID_Lieferart KU_UID_LIEFERART,
  LI_UID_Lieferart LI_UID_LIEFERART,
  Gueltig_Ab DATE,
  Gueltig_Bis DATE,
  Ersatz_LieferartN_ID REFID
)
WITH INDEX (
  Nation: Lieferart_ID UNIQUE MOD SEG, Nation_Code UNIQUE MOD,
  Nation_Code: Nation_Code UNIQUE MOD SEG, Code UNIQUE MOD SEG, SubCode UNIQUE MOD,
  Code_Nation: Code UNIQUE MOD SEG, SubCode UNIQUE MOD SEG, Nation_Code UNIQUE MOD
);

CREATE TABLE Lieferart_Bestimmung USING 'LieferBe' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Lieferart_Nation_ID REFID (NOT NULL),
  Bestimmung BESTIMMUNG,
  Nation_ID REFID,
  VST_UVA_Detail_ID REFID,
  GG_UVA_Detail_ID REFID,
  UST_UVA_Detail_ID REFID,
  UIDNummerPflicht LOGICAL(1),
  ZM_Kennzeichen CHAR(10),
  SteuerfreiText CHAR(20)
)
WITH INDEX (
  Bestimmung: Lieferart_Nation_ID UNIQUE MOD SEG, Bestimmung UNIQUE MOD SEG, Nation_ID UNIQUE MOD
);
