-- Cash-basis accounting and invoicing
SET DOMAIN TYPE EAOPBewegungART = ENUMID : 'TEAOPBewegungArt';
SET DOMAIN NULL EAOPBewegungART = -1;
SET DOMAIN ENUMID EINAUSEIDBase + 3000 EAOPBewegungART =
  oaRechnung : 'Rechnung' : 'R',
  oaZahlung : 'Zahlung' : 'Z',
  oaSkonto : 'Skonto' : 'S',
  oaUmbuchung : 'Umbuchung' : 'U',
  oaZahlungVorschlag : 'Zahlung Vorschlag' : 'SZ',
  oaSkontoVorschlag : 'Skonto Vorschlag' : 'SV';

SET DOMAIN TYPE OPTEXTZEILE = ENUMID : 'TOPTextZeile';
SET DOMAIN NULL OPTEXTZEILE = -1;
SET DOMAIN ENUMID EINAUSEIDBase + 4300 OPTEXTZEILE =
  tzNein : 'Nein' : 'N',
  tzJa : 'Ja' : 'J',
  tzZwischensumme : 'Zwischensumme' : 'Z',
  tzEinleitung : 'Einleitung' : 'E',
  tzSchluss : 'Schlusstext' : 'S';

SET DOMAIN TYPE VBAUSGABESTATUS = ENUMID : 'TVerkaufsbelegAusgabestatus';
SET DOMAIN NULL VBAUSGABESTATUS = -1;
SET DOMAIN ENUMID EINAUSEIDBase + 4600 VBAUSGABESTATUS =
  vbasNichtAusgegeben : '' : ' ',
  vbasDrucker : 'Drucker' : 'D',
  vbasFax : 'Fax' : 'F',
  vbasEmail : 'E-Mail' : 'M',
  vbasB2BReady : 'B2B bereit' : 'B',
  vbasB2BSent : 'B2B versandt' : 'V',
  vbasExport : 'Exportiert' : 'E';

CREATE TABLE Artikel USING 'Artikel' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Nummer CHAR(20) (NOT NULL),
  Warengruppe_ID REFID,
  Bezeichnung CHAR(100),
  Bezeichnung_2 CHAR(100),
  Geloescht LOGICAL(1),
  Mengeneinheit_ID REFID,
  Netto CURRENCY,
  Mwst CURRENCY,
  MwstProzent_DEPR CURRENCY,
  PreisPro CURRENCY (NOT NULL, INIT),
  ZusatzTextAufRechung LOGICAL(1),
  Mwst_Prozent_ID REFID (NOT NULL),
  Kostenstelle_ID REFID,
  Kostentraeger_ID REFID,
  Kostenart_ID REFID,
  Profitcenter_ID REFID
)
WITH INDEX (
  Nummer UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Artikel.PreisPro = 1;
SET DEFAULT Artikel.ZusatzTextAufRechung = True;

CREATE TABLE Artikelsuche USING 'Artisuch' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Artikel_ID REFID,
  Nummer CHAR(20) (NOT NULL),
  Nummer_Satz LOGICAL(1),
  Matchcode MATCHCODE (NOT NULL)
)
WITH INDEX (
  Alle: Matchcode UNIQUE MOD SEG, ID UNIQUE MOD,
  Nummer: Nummer UNIQUE MOD ANYNULL SEG, Nummer_Satz UNIQUE MOD ANYNULL,
  Artikel_ID UNIQUE MOD SEG, Matchcode UNIQUE MOD
);

CREATE TABLE ArtikelZusatztext USING 'ArtikTXT' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Artikel_ID, Segment),
  Artikel_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(1024)
);

CREATE TABLE Warengruppe USING 'Warengr' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  FuerKunden LOGICAL(1),
  FuerLieferanten LOGICAL(1),
  Bezeichnung CHAR(50),
  BuchKontoKU_ID REFID,
  BuchKontoLI_ID REFID,
  Geloescht LOGICAL(1),
  Wareneingangsbuch LOGICAL(1) (INIT),
  BuchKontoKU_EU_ID REFID,
  BuchKontoKU_Dritt_ID REFID,
  BuchKontoLI_EU_ID REFID,
  BuchKontoLI_Dritt_ID REFID
)
WITH INDEX (
  Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Warengruppe.Wareneingangsbuch = True;

CREATE TABLE EAOPHeader USING 'EAOPHeader' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Art FAKTURIERUNGART,
  Datum DATE (NOT NULL),
  Nummer CHAR(20) (NOT NULL),
  Belegart_ID REFID,
  Konto_ID REFID,
  Kontoart KONTOART,
  SteuerUndEA STEUERUNDEAART,
  UID_Nummer CHAR(20),
  Mwst_Hausf_ID REFID,
  Mwst_Nation_ID REFID,
  Lieferart_ID REFID,
  Bezahlt LOGICAL(1),
  Erstelldatum DATE,
  Erstellzeit TIME,
  Benutzer_ID REFID,
  JuengstesBelegdatum DATE (NOT NULL),
  BruttoRechnung LOGICAL(1),
  Rabatt CURRENCY,
  Valuta DATE,
  SkontoTage INTEGER(4),
  SkontoProzent CURRENCY,
  SkontoTage_2 INTEGER(4),
  SkontoProzent_2 CURRENCY,
  NettoTage INTEGER(4),
  SummeRechnung CURRENCY,
  SummeAusgleich CURRENCY,
  Wareneingangsbuch LOGICAL(1),
  Buchungsjahr_ID REFID,
  Buchungstext_1 CHAR(200),
  Buchungstext_2 CHAR(200),
  Verarbeitet LOGICAL(1),
  Verarbeitungsdatum DATE,
  Verarbeitungszeit TIME,
  Aenderbar LOGICAL(1),
  Bestellnummer CHAR(50),
  JouHead_ID REFID,
  OPHeader_ID REFID,
  R_Nation_ID REFID,
  R_Anrede_ID REFID,
  R_Name_1 ADRESSZEILE,
  R_Name_2 ADRESSZEILE,
  R_Name_3 ADRESSZEILE,
  R_Strasse ADRESSZEILE,
  R_Plz PLZNR,
  R_Ort ADRESSZEILEKURZ,
  R_Privat LOGICAL(1),
  Lieferadresse LOGICAL(1),
  L_Nation_ID REFID,
  L_Anrede_ID REFID,
  L_Name_1 ADRESSZEILE,
  L_Name_2 ADRESSZEILE,
  L_Name_3 ADRESSZEILE,
  L_Strasse ADRESSZEILE,
  L_Plz PLZNR,
  L_Ort ADRESSZEILEKURZ,
  AutoBezahlen LOGICAL(1),
  Ausgabestatus VBAUSGABESTATUS,
  Leistungsdatum DATE,
  Leistungsdatum_Bis DATE,
  Kostenstelle_ID REFID,
  Kostentraeger_ID REFID,
  Profitcenter_ID REFID,
  Sprache_ID REFID (NOT NULL),
  Exportdatum DATE,
  Exportzeit TIME,
  Ausgabedatum DATE,
  Ausgabezeit TIME,
  Aenderungsdatum DATE,
  Aenderungszeit TIME
)
WITH INDEX (
  Alle_Konto_Datum: Konto_ID UNIQUE MOD SEG, Art UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Nummer UNIQUE MOD SEG, ID UNIQUE MOD,
  Alle_Konto_Nummer: Konto_ID UNIQUE MOD SEG, Art UNIQUE MOD SEG, Nummer UNIQUE MOD SEG, Datum UNIQUE MOD SEG, ID UNIQUE MOD,
  Offen_Konto_Datum: Konto_ID UNIQUE MOD ANYNULL SEG, Art UNIQUE MOD ANYNULL(1) SEG, Datum UNIQUE MOD ANYNULL SEG, Nummer UNIQUE MOD ANYNULL SEG, Bezahlt UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  Offen_Konto_Nummer: Konto_ID UNIQUE MOD ANYNULL SEG, Art UNIQUE MOD ANYNULL(1) SEG, Nummer UNIQUE MOD ANYNULL SEG, Datum UNIQUE MOD ANYNULL SEG, Bezahlt UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  Alle_Kontoart_Datum: Kontoart UNIQUE MOD SEG, Art UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Nummer UNIQUE MOD SEG, Belegart_ID UNIQUE MOD,
  Alle_Kontoart_Nummer: Kontoart UNIQUE MOD SEG, Art UNIQUE MOD SEG, Buchungsjahr_ID UNIQUE MOD SEG, Nummer UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Belegart_ID UNIQUE MOD,
  Alle_Kontoart_Vorlage: Kontoart UNIQUE MOD SEG, Art UNIQUE MOD SEG, Nummer UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Belegart_ID UNIQUE MOD,
  Exportdatum UNIQUE MOD SEG, Exportzeit UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE EAOPBewegung USING 'OPBew' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Belegdatum DATE (NOT NULL),
  Belegnummer CHAR(20),
  UVAEntrDatum DATE,
  Buchungsjahr_ID REFID,
  EAOPHeader_ID REFID,
  PosIndex INT(4) (NOT NULL),
  Netto_Einzel CURRENCY,
  Mwst_Einzel CURRENCY,
  Mwst_Rundungsdiff CURRENCY,
  EAOPBewegungArt EAOPBewegungART,
  Artikel_ID REFID,
  Warengruppe_ID REFID,
  MwstProzent CURRENCY,
  Hauptkonto_ID REFID,
  Gegenkonto_ID REFID,
  Lieferart_ID REFID,
  NichtVstAbzugsberch LOGICAL(1),
  MitGegenUVADetail LOGICAL(1),
  Aenderungsdatum DATE,
  Aenderungszeit TIME,
  Benutzer_ID REFID,
  Menge CURRENCY,
  Rabatt CURRENCY,
  PreisPro CURRENCY (NOT NULL, INIT),
  Kostenstelle_ID REFID,
  Kostentraeger_ID REFID,
  Kostenart_ID REFID,
  Profitcenter_ID REFID,
  WEB_Nummer INT(4),
  ZusatztextAusStamm LOGICAL(1),
  TextZeile OPTEXTZEILE,
  RechnungsPos INT(4),
  Verarbeitet LOGICAL(1),
  Verarbeitungsdatum DATE,
  Verarbeitungszeit TIME,
  NichtVstAbzugsBerech LOGICAL(1),
  OPBewegung_ID REFID,
  Buchungstext_1 CHAR(200),
  Buchungstext_2 CHAR(200),
  Artikel_Bez CHAR(100),
  Artikel_Bez_2 CHAR(100)
)
WITH INDEX (
  EAOPHeader: EAOPHeader_ID UNIQUE MOD SEG, EAOPBewegungArt UNIQUE MOD SEG, PosIndex UNIQUE MOD SEG, ID UNIQUE MOD,
  Hauptkonto: Hauptkonto_ID UNIQUE MOD SEG, Belegdatum UNIQUE MOD SEG, Belegnummer UNIQUE MOD SEG, EAOPHeader_ID UNIQUE MOD SEG, PosIndex UNIQUE MOD SEG, ID UNIQUE MOD,
  Datum: Buchungsjahr_ID UNIQUE MOD SEG, Belegdatum UNIQUE MOD SEG, Belegnummer UNIQUE MOD SEG, PosIndex UNIQUE MOD SEG, ID UNIQUE MOD,
  Wareneingangsbuch: Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, WEB_Nummer UNIQUE MOD ANYNULL SEG, Belegnummer UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Wareneingangsbuch_Warengruppe: Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, Warengruppe_ID UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, WEB_Nummer UNIQUE MOD ANYNULL SEG, Belegnummer UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Wareneingangsbuch_Nummer: Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, WEB_Nummer UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, Belegnummer UNIQUE MOD ANYNULL SEG, PosIndex UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL
);
SET DEFAULT EAOPBewegung.PreisPro = 1;

CREATE TABLE EAOPBewZusatztext USING 'OPBewTXT' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(EAOPBewegung_ID, Segment),
  EAOPBewegung_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(1024)
);

CREATE TABLE Rechnung_Text USING 'RechText' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Sprache_ID REFID,
  Formular_Code INT(4),
  Art INT(4),
  Text {RTF(RTF_TEXT_SIZE)}
)
WITH INDEX (
  Sprache_ID UNIQUE MOD SEG, Formular_Code UNIQUE MOD SEG, Art UNIQUE MOD
);
