-- System database "System"
DEFINE DataDir = 'System';
DEFINE DataOwnerName = 'QWF';
DEFINE MajorProductVersion = 1;
DEFINE MinorProductVersion = 0;
DEFINE DataModelVersion = 0;
DEFINE VersionExt = '.' + FormatZahl('000', MajorProductVersion * 100 + MinorProductVersion * 10 + DataModelVersion);

CREATE DICTIONARY USING DataDir WITH REPLACE;

INCLUDE 'Global.sql';

SET DOMAIN TYPE TAPIMODUS = INT(1) : 'TTapiModus';
SET DOMAIN ENUMERATION TAPIMODUS =
  tmDeaktiviert : 'Deaktiviert',
  tmNurAusgehendeCMA : 'nur ausgehende Anrufe über Wählhilfe',
  tmNurAusgehende : 'nur ausgehende Anrufe',
  tmEingehende : 'aus- und eingehende Anrufe',
  tmEingehendeMitSB : 'aus- und eingehende Anrufe mit Stammblatt';

CREATE TABLE SBenutzer USING 'SBenutz' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS NOENCRYPT WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Name CHARACTER(30),
  Anmeldename CHARACTER(15) (NOT NULL, UPCASE),
  Passwort CHARACTER(80) (HIDDEN),
  Drucker DRUCKER,
  Fax DRUCKER,
  Vozi LOGICAL(1),
  Fibu LOGICAL(1),
  Lohn LOGICAL(1),
  Afa LOGICAL(1),
  Kore LOGICAL(1),
  Pers LOGICAL(1),
  System LOGICAL(1),
  Administrator LOGICAL(1),
  Geloescht LOGICAL(1),
  Telefonleitung CHARACTER(100),
  TAPIModus TAPIMODUS,
  Telefon TELEFON,
  Telefon_mobil TELEFON,
  E_Mail EMAIL,
  Abteilung CHAR(30),
  Geburtsdatum DATE,
  Information_1 CHAR(50),
  Information_2 CHAR(50),
  Information_3 CHAR(50),
  Information_4 CHAR(50),
  Belegarchiv LOGICAL(1),
  Buchungen_Freigeben LOGICAL(1),
  Alle_Buchungen LOGICAL(1),
  Workflow_User CHARACTER(50) (INIT, UPCASE),
  Workflow_Password CHARACTER(50) (INIT),
  Interaktiv_Anmelden LOGICAL(1) (HIDDEN, INIT),
  HauptmenueAusbl LOGICAL(1),
  FavoritenleisteAusbl LOGICAL(1),
  MenuebaumAusbl LOGICAL(1),
  FavoritenlisteEinbl LOGICAL(1),
  BWA_FIBU LOGICAL(1) (INIT),
  BWA_KORE LOGICAL(1) (INIT)
)
WITH INDEX (
  Anmeldename UNIQUE MOD,
  Name: Name UNIQUE MOD SEG, ID UNIQUE MOD,
  Workflow_User UNIQUE MOD ANYNULL(20) SEG, ID UNIQUE MOD ANYNULL
);
SET DEFAULT SBenutzer.Workflow_User = '';
SET DEFAULT SBenutzer.Workflow_Password = '';
SET DEFAULT SBenutzer.Interaktiv_Anmelden = True;

-- Wrong passwords in a row per log-in name, kept across starts and shared by every process of
-- the installation; the next try of the name waits until Naechster_Versuch has passed.
CREATE TABLE SAnmeldeversuch USING 'SAnmVer' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS NOENCRYPT WITH REPLACE
(
  PRIMARY KEY(Anmeldename),
  Anmeldename CHARACTER(15) (NOT NULL, UPCASE),
  Fehlversuche INTEGER(4),
  Naechster_Versuch FLOAT(8),
  Letzter_Fehlversuch FLOAT(8),
  Arbeitsplatz CHARACTER(60)
);

-- The credentials the program keeps (tax office, survey portal, PDF passwords): encrypted with
-- the installation's key; a record of a client holds only the mark and the entry's handle, so
-- that no backup of a client carries them.
CREATE TABLE SGeheimnis USING 'SGeheim' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS NOENCRYPT WITH REPLACE
(
  PRIMARY KEY(Kennung),
  Kennung CHARACTER(40) (NOT NULL),
  Zweck CHARACTER(40),
  Wert CHARACTER(255)
);
