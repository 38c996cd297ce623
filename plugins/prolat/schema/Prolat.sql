-- Change-log database "Prolat"
DEFINE DataDir = 'Prolat';
DEFINE DataOwnerName = 'VUKTH';
DEFINE MajorProductVersion = 1;
DEFINE MinorProductVersion = 0;
DEFINE DataModelVersion = 0;
DEFINE VersionExt = '.' + FormatZahl('000', MajorProductVersion * 100 + MinorProductVersion * 10 + DataModelVersion);
DEFINE ProlatEIDBase = 600000;

CREATE DICTIONARY USING DataDir WITH REPLACE COMPAT;

-- The basic domains of the system's databases; the text stands alone, as the plug-in carries it.
SET DOMAIN TYPE AUTOID = AUTOINC(4) : 'TAutoID = Longint';
SET DOMAIN FLAGS AUTOID = NO WRITE;
SET DOMAIN TYPE REFID = INTEGER(4) : 'TRefID = Longint';
SET DOMAIN NULL REFID = 0;
SET DOMAIN FLAGS REFID = NO WRITE;

SET DOMAIN TYPE UNSAFEREFID = INTEGER(4) : 'TUnsafeRefID = Longint';
SET DOMAIN NULL UNSAFEREFID = 0;
SET DOMAIN TYPE BEZEICHNUNG = CHAR(20) : 'TBezeichnung';
SET DOMAIN TYPE DENBEZEICHNUNG = BEZEICHNUNG : 'TDenBezeichnung';
SET DOMAIN FLAGS DENBEZEICHNUNG = NO WRITE;
SET DOMAIN TYPE FELDWERT = CHAR(100) : 'TFeldwert';
SET DOMAIN TYPE DBPROTBELEGART = CHAR(3) : 'TDBProtBelegart';

SET DOMAIN TYPE DBOP = ENUMID : 'TDBOperation';
SET DOMAIN NULL DBOP = -1;
SET DOMAIN ENUMID ProlatEIDBase DBOP =
  doLesen : 'Lesen' : 'LE',
  doEinfuegen : 'Einfügen' : 'EIN',
  doAendern : 'Ändern' : 'ÄND',
  doLoeschen : 'Löschen' : 'LÖ',
  doTransaktion : 'Transaktion' : 'TX';

SET DOMAIN TYPE DBPROTSTUFE = ENUMID : 'TDBProtStufe';
SET DOMAIN NULL DBPROTSTUFE = -1;
SET DOMAIN ENUMID ProlatEIDBase + 100 DBPROTSTUFE =
  dsOperationen : 'Operationen' : 'O',
  dsDaten : 'Daten' : 'D',
  dsFelder : 'Felder' : 'F';

CREATE TABLE Sitzung USING 'Sitzung' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Startdatum DATE,
  Startzeit TIME,
  Enddatum DATE,
  Endzeit TIME,
  Benutzer_ID UNSAFEREFID,
  Computername BEZEICHNUNG (INIT)
)
WITH INDEX (
  Chronologisch: Startdatum UNIQUE MOD SEG, Startzeit UNIQUE MOD SEG, Benutzer_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Benutzer: Benutzer_ID UNIQUE MOD SEG, Startdatum UNIQUE MOD SEG, Startzeit UNIQUE MOD SEG, ID UNIQUE MOD,
  Computername: Computername UNIQUE MOD SEG, Startdatum UNIQUE MOD SEG, Startzeit UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Transaktion USING 'Transakt' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Startdatum DATE,
  Startzeit TIME,
  Enddatum DATE,
  Endzeit TIME,
  Sitzung_ID REFID,
  Implizit LOGICAL(1),
  Anz_Lesen INTEGER(4),
  Anz_Aendern INTEGER(4),
  Anz_Einfuegen INTEGER(4),
  Anz_Loeschen INTEGER(4)
)
WITH INDEX (
  Chronologisch: Startdatum UNIQUE MOD SEG, Startzeit UNIQUE MOD SEG, ID UNIQUE MOD,
  Sitzung: Sitzung_ID UNIQUE MOD SEG, Startdatum UNIQUE MOD SEG, Startzeit UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Datensatz USING 'Datsatz' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Transaktion_ID REFID,
  Operation DBOP (INIT),
  Tabelle_ID REFID,
  PK UNSAFEREFID,
  Datum DATE,
  Datenbank_Name DENBEZEICHNUNG,
  Tabelle_Name DENBEZEICHNUNG,
  Merkmal_ID INTEGER(4),
  PK_Woher INTEGER(4),
  Info CHAR(254)
)
WITH INDEX (
  Transaktion: Transaktion_ID UNIQUE MOD SEG, Tabelle_ID UNIQUE MOD SEG, Operation UNIQUE MOD SEG, ID UNIQUE MOD,
  TabelleChronologisch: Tabelle_ID UNIQUE MOD SEG, Datum UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Feld USING 'Feld' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Datensatz_ID REFID,
  Name BEZEICHNUNG,
  Wert_alt FELDWERT,
  Wert_neu FELDWERT,
  Ausschnitt LOGICAL(1)
)
WITH INDEX (
  Datensatz: Datensatz_ID UNIQUE MOD SEG, Name UNIQUE MOD
);

CREATE TABLE Datenbank USING 'DB' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Name BEZEICHNUNG (INIT),
  Benutzer_ID REFID
)
WITH INDEX (
  Name: Name UNIQUE MOD SEG, Benutzer_ID UNIQUE MOD,
  Benutzer: Benutzer_ID UNIQUE MOD SEG, Name UNIQUE MOD
);

CREATE TABLE Tabelle USING 'Tabelle' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Datenbank_ID REFID,
  Name BEZEICHNUNG,
  Stufe DBPROTSTUFE (INIT),
  AnzTageUeberwachung INTEGER(2),
  Benutzer_ID INTEGER(4),
  Datenbankname DENBEZEICHNUNG,
  InfoFormel NOTE(1024)
)
WITH INDEX (
  Name: Name UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Datenbank_ID UNIQUE MOD,
  Datenbank: Datenbankname UNIQUE MOD SEG, Name UNIQUE MOD SEG, Datenbank_ID UNIQUE MOD,
  BenutzerName: Benutzer_ID UNIQUE MOD SEG, Name UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Datenbank_ID UNIQUE MOD,
  BenutzerDatenbank: Benutzer_ID UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Name UNIQUE MOD SEG, Datenbank_ID UNIQUE MOD
);

CREATE TABLE Feldebene USING 'Feldeb' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Tabelle_ID REFID,
  Belegart DBPROTBELEGART (INIT),
  Feldname BEZEICHNUNG
)
WITH INDEX (
  Tabelle: Tabelle_ID UNIQUE MOD SEG, Belegart UNIQUE MOD SEG, Feldname UNIQUE MOD
);

CREATE TABLE Analyse USING 'Analyse' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Sitzung_ID REFID,
  Transaktion_ID REFID,
  Datum DATE,
  Zeit TIME,
  Benutzer_ID UNSAFEREFID,
  Anmeldename CHAR(15),
  Computername DENBEZEICHNUNG,
  Datensatz_ID REFID,
  Operation DBOP (INIT),
  Datenbankname BEZEICHNUNG,
  Tabellenname BEZEICHNUNG,
  PK UNSAFEREFID,
  Feld_ID REFID,
  Feldname BEZEICHNUNG,
  Wert_alt FELDWERT,
  Wert_neu FELDWERT,
  MerkmalTabellenname DENBEZEICHNUNG,
  MerkmalBezeichnung CHAR(50),
  PK_Woher INTEGER(4),
  Info CHAR(254)
)
WITH INDEX (
  Chronologisch: Datum UNIQUE MOD SEG, Zeit UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Operation UNIQUE MOD SEG, Feldname UNIQUE MOD SEG, ID UNIQUE MOD,
  Was_wann: Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Operation UNIQUE MOD SEG, Feldname UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Zeit UNIQUE MOD SEG, ID UNIQUE MOD,
  Wer_was_wann: Anmeldename UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Operation UNIQUE MOD SEG, Feldname UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Zeit UNIQUE MOD SEG, ID UNIQUE MOD,
  Wer_was_wo: Anmeldename UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Operation UNIQUE MOD SEG, Feldname UNIQUE MOD SEG, Computername UNIQUE MOD SEG, ID UNIQUE MOD,
  Wer_wann_was: Anmeldename UNIQUE MOD SEG, ID UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Zeit UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Operation UNIQUE MOD SEG, Feldname UNIQUE MOD,
  Transaktion: Transaktion_ID UNIQUE MOD SEG, ID UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Operation UNIQUE MOD SEG, Feldname UNIQUE MOD,
  WelcherDatensatz_wann: Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, PK UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Zeit UNIQUE MOD SEG, ID UNIQUE MOD,
  Woher_wann: Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, PK_Woher UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Zeit UNIQUE MOD SEG, ID UNIQUE MOD
);

-- A table's configuration row is never deleted together with what was logged for it: only the
-- retention removes logged rows.
CREATE FOREIGN KEY Transaktionen:Sitzung Transaktion(Sitzung_ID) REFERENCES Sitzung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Datensaetze:Transaktion Datensatz(Transaktion_ID) REFERENCES Transaktion AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Datensaetze:Tabelle Datensatz(Tabelle_ID) REFERENCES Tabelle AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Felder:Datensatz Feld(Datensatz_ID) REFERENCES Datensatz AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Tabellen:Datenbank Tabelle(Datenbank_ID) REFERENCES Datenbank AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Felder:Tabelle Feldebene(Tabelle_ID) REFERENCES Tabelle AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Analysen:Sitzung Analyse(Sitzung_ID) REFERENCES Sitzung AS n:1 ON DELETE CASCADE DENORMALIZE (Benutzer_ID := Benutzer_ID, Computername := Computername);
CREATE FOREIGN KEY Analysen:Transaktion Analyse(Transaktion_ID) REFERENCES Transaktion AS n:1 ON DELETE CASCADE DENORMALIZE (Datum := Startdatum, Zeit := Startzeit);
CREATE FOREIGN KEY Analysen:Datensatz Analyse(Datensatz_ID) REFERENCES Datensatz AS n:c ON DELETE CASCADE DENORMALIZE (Operation := Operation, PK := PK, PK_Woher := PK_Woher, Info := Info);
CREATE FOREIGN KEY Analysen:Feld Analyse(Feld_ID) REFERENCES Feld AS n:c ON DELETE CASCADE DENORMALIZE (Feldname := Name, Wert_alt := Wert_alt, Wert_neu := Wert_neu);
