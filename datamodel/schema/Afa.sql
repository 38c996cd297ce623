-- Fixed assets
SET DOMAIN TYPE AFACODE = INTEGER(4) : 'TAfaCode = Longint';
SET DOMAIN FLAGS AFACODE = NOT NULL;
SET DOMAIN RANGE AFACODE = 1 ~ 999999;

SET DOMAIN TYPE ABSCHREIBUNGSART = ENUMID : 'TAbschreibungsart';
SET DOMAIN NULL ABSCHREIBUNGSART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 3600 ABSCHREIBUNGSART =
  aaLinear : 'linear' : 'L',
  aaDegressiv : 'degressiv' : 'D',
  aaLinearAnlage : 'linear (vom Anlagewert)' : 'A',
  aaLinearProzent : 'linear (nach Prozentsatz)' : 'P',
  aaIndividuell : 'individuell' : 'I';

SET DOMAIN TYPE IFBART = ENUMID : 'TIFBArt';
SET DOMAIN NULL IFBART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 3700 IFBART =
  iaSteuerWirksam : 'steuerwirksam' : 'W',
  iaSteuerNeutral : 'steuerneutral' : 'N';

SET DOMAIN TYPE ABGANGSART = ENUMID : 'TAbgangsart';
SET DOMAIN NULL ABGANGSART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 3800 ABGANGSART =
  aaVerkauf : 'Verkauf' : 'V',
  aaSchrott : 'Schrott' : 'S',
  aaHoehereGewalt : 'höhere Gewalt' : 'G';

SET DOMAIN TYPE STEUERBEGART = ENUMID : 'TSteuerbeguenstigungsart';
SET DOMAIN NULL STEUERBEGART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 3900 STEUERBEGART =
  saKeine : 'Keine' : 'K',
  saIFB : 'Investitionsfreibetrag' : 'IFB',
  saVorzeitig : 'Vorzeitige Abschreibung' : 'VZ',
  saPraemie : 'Investitionsprämie' : 'IP',
  saFIG_ALT : 'Freibetrag für investierte Gewinne ALT' : 'F';

CREATE TABLE Anlagegut USING 'AnlagGut' + VersionExt
  PAGESIZE 4096 PREALLOCATE 2 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Sachkonto_Ktonr DENKTONR,
  Sachkonto_ID REFID,
  AnlageGruppe1_Code CHAR(20),
  AnlageGruppe2_Code CHAR(20),
  AnlageGruppe3_Code CHAR(20),
  AnlageGruppe4_Code CHAR(20),
  AnlageGruppe1_ID REFID,
  AnlageGruppe2_ID REFID,
  AnlageGruppe3_ID REFID,
  AnlageGruppe4_ID REFID,
  Kostenstelle_ID REFID,
  Code AFACODE,
  MatchCode MATCHCODE,
  Inventarnummer CHAR(35),
  Bezeichnung1 CHAR(50),
  Bezeichnung2 CHAR(50),
  Lieferant_Ktonr CHAR(12),
  Lieferant_Name CHAR(50),
  Lieferant_Anschrift CHAR(50),
  Rechnungsnummer CHAR(12),
  {DOUBLE_CURRENCY_DEF('Versicherungswert')},
  Umgebucht LOGICAL(1),
  Umbuchungsjahr_ID REFID,
  Vorgaenger_ID REFID,
  Hauptanlagegut_ID REFID,
  Zusatzinvestition LOGICAL(1),
  Zusatzinv_Nummer INTEGER(4),
  Anschaffungsdatum DATE,
  InbetriebnahmeDatum DATE,
  BerechnungStartdatum DATE,
  Anlagegut_UID INTEGER(4),
  ExterneUID CHAR(15),
  JouHead_ID REFID,
  KontoBew_ID REFID,
  Seriennummer SNUMMER,
  IstZinsen LOGICAL(1),
  UmbuchungInHJ2 LOGICAL(1),
  LSEMerkmalCode CHAR(30),
  LSEMerkmalZugangCode CHAR(30),
  Notiz NOTE(256)
)
WITH INDEX (
  Code: Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  Zusatzinvestitionen: Hauptanlagegut_ID UNIQUE MOD ANYNULL SEG, Zusatzinv_Nummer UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL,
  Inventarnummer: Inventarnummer UNIQUE MOD ANYNULL SEG, Umgebucht UNIQUE MOD ANYNULL(1) SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  Anlagegut_UID UNIQUE MOD ANYNULL SEG, Umgebucht UNIQUE MOD ANYNULL(1),
  Gruppe1_Sachkonto: AnlageGruppe1_Code UNIQUE MOD ANYNULL SEG, Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  Gruppe2_Sachkonto: AnlageGruppe2_Code UNIQUE MOD ANYNULL SEG, Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  Gruppe3_Sachkonto: AnlageGruppe3_Code UNIQUE MOD ANYNULL SEG, Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  Gruppe4_Sachkonto: AnlageGruppe4_Code UNIQUE MOD ANYNULL SEG, Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  Sachkonto_Gruppe1: Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, AnlageGruppe1_Code UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  Sachkonto_Gruppe2: Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, AnlageGruppe2_Code UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  Sachkonto_Gruppe3: Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, AnlageGruppe3_Code UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  Sachkonto_Gruppe4: Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, AnlageGruppe4_Code UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  Anschaffungsdatum: Anschaffungsdatum UNIQUE MOD ANYNULL SEG, Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  MatchCode: MatchCode UNIQUE MOD ANYNULL SEG, Sachkonto_Ktonr UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL SEG, Umgebucht UNIQUE MOD ANYNULL(1) SEG, Zusatzinvestition UNIQUE MOD ANYNULL(1),
  ExterneUID UNIQUE MOD ANYNULL(32) SEG, ID UNIQUE MOD ANYNULL
);

CREATE TABLE AnlageGruppe USING 'AnlageGr' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHARACTER(35),
  Vorgaenger_ID REFID
)
WITH INDEX (
  GruppenKategorie: Vorgaenger_ID UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE AFA_Kategorie USING 'AFAKateg' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(35),
  Monatsgenau LOGICAL(1),
  DATEV_Runden LOGICAL(1)
)
WITH INDEX (
  Code UNIQUE MOD
);

CREATE TABLE Anlagegut_Kateg USING 'AnlageKa' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Anlagegut_ID REFID,
  AFA_Kategorie_ID REFID,
  {DOUBLE_CURRENCY_DEF('Anschaffungswert')},
  GesamtNutzungsdauer CURRENCY,
  Abschreibungsprozent CURRENCY,
  Abschreibungsart ABSCHREIBUNGSART,
  SteuerbeguenstArt STEUERBEGART,
  StBegProzentsatz CURRENCY,
  GWG LOGICAL(1),
  MitBewertungsreserve LOGICAL(1),
  {DOUBLE_CURRENCY_DEF('Steuerbeg')},
  Monatsgenau LOGICAL(1),
  VorztgAfaOhneBewRes LOGICAL(1),
  FbIGProzentsatz CURRENCY,
  {DOUBLE_CURRENCY_DEF('FbIGBetrag')},
  GWGSofortAbgang LOGICAL(1)
)
WITH INDEX (
  AnlagegutKategorie: Anlagegut_ID UNIQUE MOD SEG, AFA_Kategorie_ID UNIQUE MOD
);
SET DEFAULT Anlagegut_Kateg.Abschreibungsart = aaLinear;
SET DEFAULT Anlagegut_Kateg.SteuerbeguenstArt = saKeine;

CREATE TABLE Anlagegut_Beweg USING 'AnlageBw' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Anlagegut_Kateg_ID REFID,
  Buchungsjahr_ID REFID,
  {DOUBLE_CURRENCY_DEF('Anlagewert_Anfang')},
  {DOUBLE_CURRENCY_DEF('Anlagewert_Zugang1')},
  {DOUBLE_CURRENCY_DEF('Anlagewert_Abgang0')},
  {DOUBLE_CURRENCY_DEF('Anlagewert_Abgang1')},
  {DOUBLE_CURRENCY_DEF('Anlagewert_Zugang2')},
  {DOUBLE_CURRENCY_DEF('Anlagewert_Abgang2')},
  {DOUBLE_CURRENCY_DEF('Buchwert_Anfang')},
  {DOUBLE_CURRENCY_DEF('Buchwert_Zugang1')},
  {DOUBLE_CURRENCY_DEF('Buchwert_Abgang0')},
  {DOUBLE_CURRENCY_DEF('Buchwert_Abgang1')},
  {DOUBLE_CURRENCY_DEF('Buchwert_Zugang2')},
  {DOUBLE_CURRENCY_DEF('Buchwert_Abgang2')},
  {DOUBLE_CURRENCY_DEF('Abschr_Anfang')},
  {DOUBLE_CURRENCY_DEF('Abschr_Korr1')},
  {DOUBLE_CURRENCY_DEF('Abschr_Zuschr1')},
  {DOUBLE_CURRENCY_DEF('Abschr_Abgang0')},
  {DOUBLE_CURRENCY_DEF('Abschr_Abgang1')},
  {DOUBLE_CURRENCY_DEF('Abschr_Aktuell1')},
  {DOUBLE_CURRENCY_DEF('Abschr_Korr2')},
  {DOUBLE_CURRENCY_DEF('Abschr_Zuschr2')},
  {DOUBLE_CURRENCY_DEF('Abschr_Abgang2')},
  {DOUBLE_CURRENCY_DEF('Abschr_Aktuell2')},
  {DOUBLE_CURRENCY_DEF('Steuerbeg_Anfang')},
  {DOUBLE_CURRENCY_DEF('Steuerbeg_Zugang1')},
  {DOUBLE_CURRENCY_DEF('Steuerbeg_Abgang1')},
  {DOUBLE_CURRENCY_DEF('Steuerbeg_Zugang2')},
  {DOUBLE_CURRENCY_DEF('Steuerbeg_Abgang2')},
  {DOUBLE_CURRENCY_DEF('BewResGwg_Anfang')},
  {DOUBLE_CURRENCY_DEF('BewResGwg_Zugang1')},
  {DOUBLE_CURRENCY_DEF('BewResGwg_Abgang1')},
  {DOUBLE_CURRENCY_DEF('BewResGwg_Verbr1')},
  {DOUBLE_CURRENCY_DEF('BewResGwg_Zugang2')},
  {DOUBLE_CURRENCY_DEF('BewResGwg_Abgang2')},
  {DOUBLE_CURRENCY_DEF('BewResGwg_Verbr2')},
  {DOUBLE_CURRENCY_DEF('BewResSubv_Anfang')},
  {DOUBLE_CURRENCY_DEF('BewResSubv_Zugang1')},
  {DOUBLE_CURRENCY_DEF('BewResSubv_Abgang1')},
  {DOUBLE_CURRENCY_DEF('BewResSubv_Verbr1')},
  {DOUBLE_CURRENCY_DEF('BewResSubv_Zugang2')},
  {DOUBLE_CURRENCY_DEF('BewResSubv_Abgang2')},
  {DOUBLE_CURRENCY_DEF('BewResSubv_Verbr2')},
  {DOUBLE_CURRENCY_DEF('BResSteur_Anfang')},
  {DOUBLE_CURRENCY_DEF('BResSteur_Zugang1')},
  {DOUBLE_CURRENCY_DEF('BResSteur_Abgang1')},
  {DOUBLE_CURRENCY_DEF('BResSteur_Verbr1')},
  {DOUBLE_CURRENCY_DEF('BResSteur_Zugang2')},
  {DOUBLE_CURRENCY_DEF('BResSteur_Abgang2')},
  {DOUBLE_CURRENCY_DEF('BResSteur_Verbr2')},
  {DOUBLE_CURRENCY_DEF('BResStill_Anfang')},
  {DOUBLE_CURRENCY_DEF('BResStill_Zugang1')},
  {DOUBLE_CURRENCY_DEF('BResStill_Abgang1')},
  {DOUBLE_CURRENCY_DEF('BResStill_Verbr1')},
  {DOUBLE_CURRENCY_DEF('BResStill_Zugang2')},
  {DOUBLE_CURRENCY_DEF('BResStill_Abgang2')},
  {DOUBLE_CURRENCY_DEF('BResStill_Verbr2')},
  {DOUBLE_CURRENCY_DEF('StilleRueck_Anfang')},
  {DOUBLE_CURRENCY_DEF('StilleRueck_Zug1')},
  {DOUBLE_CURRENCY_DEF('StilleRueck_Abg1')},
  {DOUBLE_CURRENCY_DEF('StilleRueck_Zug2')},
  {DOUBLE_CURRENCY_DEF('StilleRueck_Abg2')},
  {DOUBLE_CURRENCY_DEF('Subvention_Anfang')},
  {DOUBLE_CURRENCY_DEF('Subvention_Zug1')},
  {DOUBLE_CURRENCY_DEF('Subvention_Abg1')},
  {DOUBLE_CURRENCY_DEF('Subvention_Zug2')},
  {DOUBLE_CURRENCY_DEF('Subvention_Abg2')},
  Nutzungsdauer CURRENCY,
  Abschreibungsprozent CURRENCY,
  RestNutzungsdauer CURRENCY,
  Abschreibungsart ABSCHREIBUNGSART,
  GWG_BewReserve LOGICAL(1),
  {DOUBLE_CURRENCY_DEF('FbIGBetrag_Anfang')},
  {DOUBLE_CURRENCY_DEF('FbIGBetrag_Zugang1')},
  {DOUBLE_CURRENCY_DEF('FbIGBetrag_Abgang1')},
  {DOUBLE_CURRENCY_DEF('FbIGBetrag_Zugang2')},
  {DOUBLE_CURRENCY_DEF('FbIGBetrag_Abgang2')},
  {DOUBLE_CURRENCY_DEF('BewResInvP_Anfang')},
  {DOUBLE_CURRENCY_DEF('BewResInvP_Zugang1')},
  {DOUBLE_CURRENCY_DEF('BewResInvP_Abgang1')},
  {DOUBLE_CURRENCY_DEF('BewResInvP_Verbr1')},
  {DOUBLE_CURRENCY_DEF('BewResInvP_Zugang2')},
  {DOUBLE_CURRENCY_DEF('BewResInvP_Abgang2')},
  {DOUBLE_CURRENCY_DEF('BewResInvP_Verbr2')},
  {DOUBLE_CURRENCY_DEF('SubventInvP_Anfang')},
  {DOUBLE_CURRENCY_DEF('SubventInvP_Zug1')},
  {DOUBLE_CURRENCY_DEF('SubventInvP_Abg1')},
  {DOUBLE_CURRENCY_DEF('SubventInvP_Zug2')},
  {DOUBLE_CURRENCY_DEF('SubventInvP_Abg2')}
)
WITH INDEX (
  Buchungsjahr: Anlagegut_Kateg_ID UNIQUE MOD SEG, Buchungsjahr_ID UNIQUE MOD
);

CREATE TABLE Anlagegut_Kst USING 'Anlagkst' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Anlagegut_ID REFID,
  Kostenstelle_ID REFID,
  Kostenart_ID REFID,
  Kostentraeger_ID REFID,
  Profitcenter_ID REFID,
  Art KOARTVERW,
  Aufteilungsart AUFTEILUNG,
  Wert CURRENCY,
  Zusatzfeld1_ID REFID,
  Zusatzfeld2_ID REFID,
  Zusatzfeld3_ID REFID,
  Zusatzfeld4_ID REFID
)
WITH INDEX (
  Anlagegut: Anlagegut_ID UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Anlagegut_Kst.Art = kvStamm;

CREATE TABLE StilleRuecklage USING 'StilleRL' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Anlagegut_Kateg_ID REFID,
  Bezeichnung CHARACTER(35),
  {DOUBLE_CURRENCY_DEF('Betrag')},
  Notiz NOTE(256)
)
WITH INDEX (
  Code: Anlagegut_Kateg_ID UNIQUE MOD SEG, Code UNIQUE MOD,
  StilleRuecklage: Anlagegut_Kateg_ID UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Subvention USING 'Subvent' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Anlagegut_Kateg_ID REFID,
  Code CODE,
  Bezeichnung CHARACTER(35),
  Datum DATE,
  {DOUBLE_CURRENCY_DEF('Betrag')},
  Anlagegut_UID INTEGER(4),
  AFA_Kategorie_ID REFID,
  InvPraemie LOGICAL(1),
  Notiz NOTE(256)
)
WITH INDEX (
  Code: Anlagegut_Kateg_ID UNIQUE MOD SEG, Code UNIQUE MOD,
  Subventionsdatum: Anlagegut_Kateg_ID UNIQUE MOD SEG, Datum UNIQUE MOD SEG, ID UNIQUE MOD,
  Anlagegut_UID UNIQUE MOD SEG, AFA_Kategorie_ID UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE TeilwertAbgang USING 'TwAbgang' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Anlagegut_Kateg_ID REFID,
  Bezeichnung CHARACTER(35),
  Datum DATE,
  {DOUBLE_CURRENCY_DEF('Betrag')},
  Abgangsart ABGANGSART,
  IFBArt IFBART,
  Totalabgang LOGICAL(1),
  Anlagegut_UID INTEGER(4),
  AFA_Kategorie_ID REFID,
  {DOUBLE_CURRENCY_DEF('Erloes')},
  Zuschreibung LOGICAL(1),
  SubventionAbgang LOGICAL(1),
  OhneAbschreibung LOGICAL(1),
  Notiz NOTE(256)
)
WITH INDEX (
  Code: Anlagegut_Kateg_ID UNIQUE MOD SEG, Code UNIQUE MOD,
  Abgangsdatum: Anlagegut_Kateg_ID UNIQUE MOD SEG, Datum UNIQUE MOD SEG, ID UNIQUE MOD,
  Anlagegut_UID UNIQUE MOD SEG, AFA_Kategorie_ID UNIQUE MOD SEG, Code UNIQUE MOD
);
SET DEFAULT TeilwertAbgang.Abgangsart = aaVerkauf;
SET DEFAULT TeilwertAbgang.IFBArt = iaSteuerNeutral;
