-- The test database Perf of the record-manager performance test, built into the test folder
-- it is given.
DEFINE DataDir = 'Perf';
DEFINE VersionExt = '.100';

CREATE DICTIONARY USING DataDir WITH REPLACE COMPAT;

CREATE TABLE ArtStat USING 'Artstat' + VersionExt PAGESIZE 4096 PREALLOCATE 1 WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOINC(4),
  Artikelnr CHAR(20),
  ReNummer CHAR(6),
  RePosition CHAR(3),
  DatumZeit DATE,
  Menge CURRENCY,
  Preis CURRENCY,
  Bez CHAR(50),
  Name CHAR(50)
)
WITH INDEX (
  ReNummerRePosition: ReNummer UNIQUE MOD SEG, RePosition UNIQUE MOD,
  ArtikelnrDatumZeitReNummerRePosition: Artikelnr UNIQUE MOD SEG, DatumZeit UNIQUE MOD SEG, ReNummer UNIQUE MOD SEG, RePosition UNIQUE MOD
);

CREATE TABLE KundStat USING 'Kundstat' + VersionExt PAGESIZE 4096 PREALLOCATE 1 WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOINC(4),
  ReNummer CHAR(6),
  Name CHAR(50),
  Wert CURRENCY,
  Filler CHAR(100)
)
WITH INDEX (
  ReNummer: ReNummer UNIQUE MOD,
  NameReNummer: Name UNIQUE MOD SEG, ReNummer UNIQUE MOD,
  WertReNummer: Wert UNIQUE MOD SEG, ReNummer UNIQUE MOD
);

CREATE TABLE LagStat USING 'Lagstat' + VersionExt PAGESIZE 4096 PREALLOCATE 1 WITH REPLACE
(
  PRIMARY KEY(LfdNr),
  LfdNr AUTOINC(4),
  ReNummer CHAR(6),
  RePosition CHAR(3),
  Artikelnr CHAR(20),
  Lagerort CHAR(20),
  Menge CURRENCY,
  DatumZeit DATE,
  Bemerkung CHAR(50),
  Filler CHAR(100)
)
WITH INDEX (
  ReNummerRePositionLfdNr: ReNummer UNIQUE MOD SEG, RePosition UNIQUE MOD SEG, LfdNr UNIQUE MOD,
  ArtikelnrLagerortLfdNr: Artikelnr UNIQUE MOD SEG, Lagerort UNIQUE MOD SEG, LfdNr UNIQUE MOD,
  BemerkungArtikelnrLagerortReNummerRePositionLfdNr: Bemerkung UNIQUE MOD SEG, Artikelnr UNIQUE MOD SEG, Lagerort UNIQUE MOD SEG,
    ReNummer UNIQUE MOD SEG, RePosition UNIQUE MOD SEG, LfdNr UNIQUE MOD,
  DatumZeitLfdNr: DatumZeit UNIQUE MOD SEG, LfdNr UNIQUE MOD,
  LagerortArtikelnrLfdNr: Lagerort UNIQUE MOD SEG, Artikelnr UNIQUE MOD SEG, LfdNr UNIQUE MOD,
  ReNummerRePosition: ReNummer MOD SEG, RePosition MOD
);

CREATE TABLE ReKopf USING 'Rekopf' + VersionExt PAGESIZE 4096 PREALLOCATE 1 WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOINC(4),
  Nummer CHAR(6),
  Datum DATE,
  Name CHAR(50),
  Bez1 CHAR(50),
  Bez2 CHAR(50),
  Strasse CHAR(50),
  Plz CHAR(6),
  Ort CHAR(50),
  Bestnr CHAR(50),
  Summe CURRENCY
)
WITH INDEX (
  Nummer: Nummer UNIQUE MOD,
  BestnrNummer: Bestnr UNIQUE MOD SEG, Nummer UNIQUE MOD,
  DatumNummer: Datum UNIQUE MOD SEG, Nummer UNIQUE MOD,
  NameNummer: Name UNIQUE MOD SEG, Nummer UNIQUE MOD,
  PlzNummer: Plz UNIQUE MOD SEG, Nummer UNIQUE MOD
);

CREATE TABLE RePos USING 'Repos' + VersionExt PAGESIZE 4096 PREALLOCATE 1 WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOINC(4),
  Nummer CHAR(6),
  Position CHAR(3),
  Artikelnr CHAR(20),
  Bez CHAR(50),
  Bez2 CHAR(50),
  Menge CURRENCY,
  Preis CURRENCY,
  Termin DATE,
  Lagerort CHAR(20),
  Wgr CHAR(3),
  Filler CHAR(100)
)
WITH INDEX (
  NummerPosition: Nummer UNIQUE MOD SEG, Position UNIQUE MOD,
  ArtikelnrNummerPosition: Artikelnr UNIQUE MOD SEG, Nummer UNIQUE MOD SEG, Position UNIQUE MOD,
  BezNummerPosition: Bez UNIQUE MOD SEG, Nummer UNIQUE MOD SEG, Position UNIQUE MOD,
  LagerortNummerPosition: Lagerort UNIQUE MOD SEG, Nummer UNIQUE MOD SEG, Position UNIQUE MOD,
  TerminNummerPosition: Termin UNIQUE MOD SEG, Nummer UNIQUE MOD SEG, Position UNIQUE MOD,
  WgrNummerPosition: Wgr UNIQUE MOD SEG, Nummer UNIQUE MOD SEG, Position UNIQUE MOD,
  Wgr: Wgr MOD
);

CREATE TABLE SnStat USING 'Snstat' + VersionExt PAGESIZE 4096 PREALLOCATE 1 WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOINC(4),
  Seriennr CHAR(20),
  ReNummer CHAR(6),
  RePosition CHAR(3),
  Name CHAR(50)
)
WITH INDEX (
  ReNummerRePositionSeriennr: ReNummer UNIQUE MOD SEG, RePosition UNIQUE MOD SEG, Seriennr UNIQUE MOD,
  NameReNummerRePositionSeriennr: Name UNIQUE MOD SEG, ReNummer UNIQUE MOD SEG, RePosition UNIQUE MOD SEG, Seriennr UNIQUE MOD,
  ReNummerRePosition: ReNummer MOD SEG, RePosition MOD,
  SeriennrReNummerRePosition: Seriennr UNIQUE MOD SEG, ReNummer UNIQUE MOD SEG, RePosition UNIQUE MOD
);

CREATE TABLE WgrStat USING 'Wgrstat' + VersionExt PAGESIZE 4096 PREALLOCATE 1 WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOINC(4),
  wgr CHAR(3),
  wert CURRENCY
)
WITH INDEX (
  wgr: wgr UNIQUE MOD
);
