-- Program-global database "Fibu"
DEFINE DataDir = 'Fibu';
DEFINE DataOwnerName = 'QVZ';
DEFINE MajorProductVersion = 1;
DEFINE MinorProductVersion = 0;
DEFINE DataModelVersion = 0;
DEFINE VersionExt = '.' + FormatZahl('000', MajorProductVersion * 100 + MinorProductVersion * 10 + DataModelVersion);

CREATE DICTIONARY USING DataDir WITH REPLACE;

INCLUDE 'Global.sql';

SET DOMAIN TYPE PTAETIGKEIT = ENUMID : 'TPTaetigkeit';
SET DOMAIN NULL PTAETIGKEIT = -1;
SET DOMAIN ENUMID PROGEIDBase + 100 PTAETIGKEIT =
  taPActiveUser : 'Active-User' : 'AU',
  taPAfterTransaction : 'Aftertransaction Job' : 'AT',
  taQuestion : 'Question' : 'QU';

CREATE TABLE Mandant USING 'Mandant' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Code),
  Code CODE,
  Matchcode MATCHCODE,
  Bezeichnung CHAR(50) (INIT),
  Ordner CHAR(254),
  Lfnd_Nummer INTEGER(4),
  Aktiv LOGICAL(1) (INIT),
  Art CHAR(10)
)
WITH INDEX (
  Matchcode: Matchcode UNIQUE MOD SEG, Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);
SET DEFAULT Mandant.Aktiv = True;

CREATE TABLE Mandantenrecht USING 'MRecht' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(SBenutzer_ID, Mandant_Code),
  SBenutzer_ID REFID,
  Mandant_Code REFCODE,
  Berechtigt LOGICAL(1)
);

CREATE TABLE PBenutzer USING 'PBenutz' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(SBenutzer_ID),
  SBenutzer_ID REFID,
  Formulardrucker DRUCKER[5],
  Schacht_Erste_Seite SCHACHT[5] (INIT),
  Schacht_Folgeseite SCHACHT[5] (INIT),
  Aktivzaehler INTEGER(4),
  Datum DATE,
  Zeit TIME
)
WITH INDEX (
  Zeitpunkt: Datum UNIQUE MOD SEG, Zeit UNIQUE MOD SEG, SBenutzer_ID UNIQUE MOD
);

CREATE TABLE PBenutzer_Taetigkeit USING 'PBTaetig' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  PBenutzer_ID REFID,
  Taetigkeit PTAETIGKEIT,
  Any_ID INT(4),
  ProcessUID INT(4),
  Any_Text NOTE(1024)
)
WITH INDEX (
  Taetigkeit UNIQUE MOD SEG, PBenutzer_ID UNIQUE MOD SEG, Any_ID UNIQUE MOD,
  Taetigkeit MOD SEG, Any_ID MOD
);

CREATE TABLE Formular USING 'Formular' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Kategorie FORMULARKATEGORIE,
  Sprache_Sprache KCODE,
  Reserviert1 INTEGER(1),
  Listen_ID LISTENID,
  Code CODE,
  Variante CHAR(50),
  Herkunft FORMULARHERKUNFT,
  Vorschlag LOGICAL(1),
  Sortiert LOGICAL(1),
  Reserviert2 INTEGER(4),
  Reserviert3 INTEGER(1) (INIT),
  Reserviert4 LOGICAL(1),
  Vorlageform_Code INTEGER(4),
  XMLDatenart CHAR(20) (INIT),
  Reserviert5 INTEGER(4) (INIT),
  Geloescht LOGICAL(1)
)
WITH INDEX (
  Code: Kategorie UNIQUE MOD SEG, Sprache_Sprache UNIQUE MOD SEG, Listen_ID UNIQUE MOD SEG, Code UNIQUE MOD SEG, Herkunft UNIQUE MOD,
  Variante: Kategorie SEG, Sprache_Sprache SEG, Listen_ID SEG, Variante SEG, Herkunft
);
SET DEFAULT Formular.Herkunft = fhStandard;
SET DEFAULT Formular.Reserviert3 = 1;
SET DEFAULT Formular.XMLDatenart = '';
SET DEFAULT Formular.Reserviert5 = 3200;

CREATE TABLE Formulardaten USING 'Formdat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Formular_ID, Segment),
  Formular_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(16384)
);

CREATE TABLE Benutzereinst USING 'Beneinst' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  SBenutzer_ID REFID,
  Art INTEGER(1),
  Bezeichnung CHAR(50)
)
WITH INDEX (
  Bezeichnung: SBenutzer_ID UNIQUE MOD SEG, Art UNIQUE MOD SEG, Bezeichnung UNIQUE MOD
);

CREATE TABLE Benutzerdaten USING 'Bendat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Benutzereinst_ID, Segment),
  Benutzereinst_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(TINY_BLOB_SIZE)
);

CREATE TABLE BFilter USING 'BFilter' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  SBenutzer_ID REFID,
  Art INTEGER(1),
  Herkunft CHAR(199),
  Name CHAR(50),
  Aktiv LOGICAL(1),
  Aktuell LOGICAL(1),
  Temporaer LOGICAL(1)
)
WITH INDEX (
  Name: SBenutzer_ID UNIQUE MOD SEG, Art UNIQUE MOD SEG, Herkunft UNIQUE MOD SEG, Name UNIQUE MOD,
  Aktuell: SBenutzer_ID UNIQUE ANYNULL SEG, Art UNIQUE ANYNULL SEG, Herkunft UNIQUE ANYNULL SEG, Aktuell UNIQUE ANYNULL,
  Herkunft: Art SEG, Herkunft SEG, Name SEG, SBenutzer_ID
);

CREATE TABLE BFilterdaten USING 'BFiltdat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(BFilter_ID, Segment),
  BFilter_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(TINY_BLOB_SIZE)
);

CREATE TABLE UebersetzungVon USING 'UeberseV' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  isRichText LOGICAL(1),
  Text CHAR(100) (INIT)
)
WITH INDEX (
  Code: isRichText UNIQUE MOD SEG, Code UNIQUE MOD,
  Text: isRichText SEG, Text SEG, ID
);

CREATE TABLE UebersetzungNach USING 'UeberseN' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  UebersetzungVon_ID REFID,
  Sprache_Sprache KCODE,
  EnduserAenderung LOGICAL(1),
  Text {RTF(RTF_TEXT_SIZE)}
)
WITH INDEX (
  Sprache: UebersetzungVon_ID UNIQUE MOD SEG, Sprache_Sprache UNIQUE MOD
);

CREATE FOREIGN KEY Mandantenrechte:Mandant Mandantenrecht(Mandant_Code) REFERENCES Mandant AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Formulardaten:Formular Formulardaten(Formular_ID) REFERENCES Formular AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY UebersetzungenNach:UebersetzungVon UebersetzungNach(UebersetzungVon_ID) REFERENCES UebersetzungVon AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Benutzereinst:PBenutzer Benutzereinst(SBenutzer_ID) REFERENCES PBenutzer AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY Benutzerdaten:Benutzereinst Benutzerdaten(Benutzereinst_ID) REFERENCES Benutzereinst AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY BFilter:PBenutzer BFilter(SBenutzer_ID) REFERENCES PBenutzer AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY PBenutzer PBenutzer_Taetigkeit(PBenutzer_ID) REFERENCES PBenutzer AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY BFilterdaten:BFilter BFilterdaten(BFilter_ID) REFERENCES BFilter AS n:1 ON DELETE CASCADE;
