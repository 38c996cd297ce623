-- Shared client schema: formats, domains, enumerations and the shared client tables
DEFINE MengeFmt = '#,##0.00';
DEFINE BetragFmt = '#,##0.00';
DEFINE KursFmt = '#,##0.000000';
DEFINE FaktorFmt = '#,##0.000000';
DEFINE MERKMAL_SIZE = 20;

SET DOMAIN TYPE UNSAFEREFID = INTEGER(4) : 'TUnsafeRefID = Longint';
SET DOMAIN NULL UNSAFEREFID = 0;
SET DOMAIN TYPE KTONR = CHAR(12) : 'TKtonr';
SET DOMAIN TYPE DENKTONR = KTONR : 'TDenKtonr';
SET DOMAIN FLAGS DENKTONR = NO WRITE;
SET DOMAIN FLAGS KTONR = NOT NULL;
SET DOMAIN TYPE BANKKTONR = CHAR(35) : 'TBankKtonr';
SET DOMAIN TYPE BANKIBAN = CHAR(35) : 'TBankIBAN';
SET DOMAIN TYPE FAX = TELEFON : 'TFax';
SET DOMAIN TYPE TELEX = TELEFON : 'TTelex';
SET DOMAIN TYPE MAHNSTUFE = INTEGER(2) : 'TMahnstufe';
SET DOMAIN RANGE MAHNSTUFE = 1 ~ 9;
SET DOMAIN TYPE ADRNR = CHAR(12) : 'TAdrnr';
SET DOMAIN TYPE DENADRNR = ADRNR : 'TDenAdrnr';
SET DOMAIN FLAGS DENADRNR = NO WRITE;
SET DOMAIN FLAGS ADRNR = NOT NULL;
SET DOMAIN TYPE KORECODE = CHAR(12) : 'TKoreCode';
SET DOMAIN TYPE DENKORECODE = KORECODE : 'TDenKoreCode';
SET DOMAIN FLAGS DENKORECODE = NO WRITE;
SET DOMAIN FLAGS KORECODE = NOT NULL;

SET DOMAIN TYPE KU_ZAHLART = ENUMID : 'TKUZahlart';
SET DOMAIN NULL KU_ZAHLART = -1;
SET DOMAIN ENUMID SharedEIDBase + 100 KU_ZAHLART =
  zkOhne : 'Ohne Zahlungsverkehr' : 'O',
  zkAbbuchung : 'Lastschrift/SEPA B2B (2 Tage)' : 'A',
  zkPosteinzug : 'Posteinzug' : 'P',
  zkNachnahme : 'Nachnahme' : 'N',
  zkBarzahlung : 'Barzahlung' : 'B',
  zkEinzug : 'Einzieher/SEPA CORE (56 Tage)' : 'E';

SET DOMAIN TYPE LI_ZAHLART = ENUMID : 'TLIZahlart';
SET DOMAIN NULL LI_ZAHLART = -1;
SET DOMAIN ENUMID SharedEIDBase + 200 LI_ZAHLART =
  zlOhne : 'Ohne Zahlungsverkehr' : 'O',
  zlAbbuchung : 'Lastschrift/SEPA B2B (2 Tage)' : 'A',
  zlNachnahme : 'Nachnahme' : 'N',
  zlBarzahlung : 'Barzahlung' : 'B',
  zlUeberweisung : 'Überweisung' : 'U',
  zlScheck : 'Scheck' : 'S',
  zlEinzug : 'Einzieher/SEPA CORE (56 Tage)' : 'E';

SET DOMAIN TYPE WEHFAKTOR = ENUMID : 'TWEHFaktor';
SET DOMAIN NULL WEHFAKTOR = -1;
SET DOMAIN ENUMID SharedEIDBase + 300 WEHFAKTOR =
  wfEins : '1' : '1',
  wfHundert : '100' : '100';

SET DOMAIN TYPE NOTIZART = ENUMID : 'TNotizart';
SET DOMAIN NULL NOTIZART = -1;
SET DOMAIN ENUMID SharedEIDBase + 600 NOTIZART =
  naStandard : 'Standardnotiz' : 'S',
  naAllgemein : 'Allg. Notiz' : 'A',
  naBeleg : 'Belegnotiz' : 'B',
  naBesuch : 'Besuchsnotiz' : 'E';

SET DOMAIN TYPE KONTOART = ENUMID : 'TKontoart';
SET DOMAIN NULL KONTOART = -1;
SET DOMAIN ENUMID SharedEIDBase + 700 KONTOART =
  kaKundenkonto : 'Kunde' : 'K',
  kaLieferantenkonto : 'Lieferant' : 'L',
  kaSachkonto : 'Sachkonto' : 'S';

SET DOMAIN TYPE DATENTRAEGER = ENUMID : 'TDatentraeger';
SET DOMAIN NULL DATENTRAEGER = -1;
SET DOMAIN ENUMID SharedEIDBase + 800 DATENTRAEGER =
  dtV3 : 'V3/Edifact-Österreich' : '1',
  dtV2 : 'V2-Österreich' : '2',
  dtDE : 'V-Deutschland' : '3',
  dtCH : 'V-Schweiz (Bank)' : '4';

SET DOMAIN TYPE USTVERSION = ENUMID : 'TUstVersion';
SET DOMAIN NULL USTVERSION = -1;
SET DOMAIN ENUMID SharedEIDBase + 900 USTVERSION =
  uvVereinbart : 'vereinbartes Entgelt' : '1',
  uvVereinnahmt : 'vereinnahmtes Entgelt' : '2';

SET DOMAIN TYPE UVAART = ENUMID : 'TUVAArt';
SET DOMAIN NULL UVAART = -1;
SET DOMAIN ENUMID SharedEIDBase + 1000 UVAART =
  uaMonatlich : 'monatlich' : 'M',
  uaVierteljj : 'vierteljährlich' : 'V';

SET DOMAIN TYPE LANDESREGEL = ENUMID : 'TLandesregel';
SET DOMAIN NULL LANDESREGEL = -1;
SET DOMAIN ENUMID SharedEIDBase + 1100 LANDESREGEL =
  lrKeine : 'Keine' : '0',
  lrOesterreich : 'Österreich' : '1',
  lrDeutschland : 'Deutschland' : '2',
  lrSchweiz : 'Schweiz' : '3';

SET DOMAIN TYPE MAHNSPERRE = ENUMID : 'TMahnsperre';
SET DOMAIN NULL MAHNSPERRE = -1;
SET DOMAIN ENUMID SharedEIDBase + 1200 MAHNSPERRE =
  msAllgSperre : 'Mahnsperre' : 'J',
  msRechtsanwalt : 'Rechtsanwalt' : 'R',
  msInkassobuero : 'Inkassobüro' : 'I',
  msAusgleich : 'Sanierungsverfahren' : 'A',
  msKonkurs : 'Konkurs' : 'K',
  msKeineSperre : 'Keine Mahnsperre' : 'N',
  msNachnahme : 'Nachnahmesendung' : 'P',
  msEinzieher : 'Einziehungsauftrag' : 'E',
  msRahmenvereinbarung : 'Rahmenvereinbarung' : 'V';

SET DOMAIN TYPE KU_UID_LIEFERART = ENUMID : 'TKUUIDLieferart';
SET DOMAIN NULL KU_UID_LIEFERART = -1;
SET DOMAIN ENUMID SharedEIDBase + 1300 KU_UID_LIEFERART =
  lkOhne : 'Sonstige Steuern' : 'O',
  lkWarenlieferung : 'Warenlieferung' : 'W',
  lkDreiecksgeschaeft : 'Dreiecksgeschäft' : 'D',
  lkBauleistung : 'Bauleistungen' : 'B',
  lkReverseCharge : 'Sonst. Leistungen (EU + Drittland)' : 'R',
  lkSchrott : 'Schrott, Metall, etc. (A: §19 Abs.1d)' : 'X',
  lkGasElektrizitaet : 'Gas/Elektr.-Verbraucher, etc. (A: §19 Abs.1c, 1e)' : 'G',
  lkSicherungseigentum : 'Sicherungseigentum' : 'I',
  lkSteuerfreie : 'Sonstige steuerfreie' : 'S';

SET DOMAIN TYPE LI_UID_LIEFERART = ENUMID : 'TLIUIDLieferart';
SET DOMAIN NULL LI_UID_LIEFERART = -1;
SET DOMAIN ENUMID SharedEIDBase + 1400 LI_UID_LIEFERART =
  llOhne : 'Sonstige Steuern' : 'O',
  llErwerb : 'Wareneinkauf (Vorsteuer/Erwerbsteuer/Steuerfrei)' : 'E',
  llEmpfaenger : 'Sonst. Leistungen (EU + Drittland)' : 'R',
  llBauleistung : 'Bauleistungen (Empfängersteuer)' : 'B',
  llDreiecksgeschaeft : 'Dreiecksgeschäft (Empfängersteuer)' : 'D',
  llSchrott : 'Schrott, Metall, etc. (A: §19 Abs.1d)' : 'X',
  llGasElektrizitaet : 'Gas/Elektr.-Verbraucher, etc. (A: §19 Abs.1c, 1e)' : 'G',
  llSicherungseigentum : 'Sicherungseigentum' : 'I',
  llSteuerfreie : 'Sonstige steuerfreie' : 'S',
  llNichtSteuerbar : 'Nicht steuerbar' : 'N';

SET DOMAIN TYPE LIEFERSPERRE = ENUMID : 'TLiefersperre';
SET DOMAIN NULL LIEFERSPERRE = -1;
SET DOMAIN ENUMID SharedEIDBase + 1500 LIEFERSPERRE =
  lsNein : 'Nein' : 'N',
  lsJa : 'Ja' : 'J';

SET DOMAIN TYPE SACHKONTOART = ENUMID : 'TSachkontoart';
SET DOMAIN NULL SACHKONTOART = -1;
SET DOMAIN ENUMID SharedEIDBase + 1600 SACHKONTOART =
  saBestand : 'Bestandskonto' : 'B',
  saAufwand : 'Aufwand/Ertrag' : 'A';

SET DOMAIN TYPE DRUCKMEDIUM = ENUMID : 'TDruckmedium';
SET DOMAIN NULL DRUCKMEDIUM = -1;
SET DOMAIN ENUMID SharedEIDBase + 1700 DRUCKMEDIUM =
  dmDrucker : 'Drucker' : 'D',
  dmFax : 'Fax' : 'F',
  dmEMail : 'E-Mail' : 'E',
  dmDatei : 'Datei' : 'X';

SET DOMAIN TYPE FSTEXTART = ENUMID : 'TFremdsprachentextArt';
SET DOMAIN NULL FSTEXTART = -1;
SET DOMAIN ENUMID SharedEIDBase + 1800 FSTEXTART =
  fsZahlungsbedingungBez : 'Zahlungsbedingung' : 'Z',
  fsLieferbedingungBez : 'Lieferbedingung' : 'L',
  fsVersandartBez : 'Versandart' : 'V',
  fsMengeneinheitKurzbez : 'Mengeneinheit Kurz' : 'MK',
  fsMengeneinheitBez : 'Mengeneinheit' : 'MB',
  fsNationBez : 'Nation' : 'N',
  fsArtikelKurzBez : 'Artikel Kurzbezeichnung' : 'AK',
  fsArtikelBezeichnung : 'Artikel Bezeichnung' : 'AB',
  fsArtikelBezeichnung2 : 'Artikel Bezeichnung 2' : 'A2',
  fsArtikelZusatztext : 'Artikel Zusatztext' : 'AZ',
  fsSachkontoKurzBez : 'Sachkonto Matchcode' : 'SK',
  fsSachkontoBezeichnung : 'Sachkonto Bezeichnung' : 'SB',
  fsKstBezeichnung : 'Kostenstelle Bezeichnung' : 'KSB',
  fsKtrBezeichnung : 'Kostenträger Bezeichnung' : 'KTB',
  fsKoartBezeichnung : 'Kostenart Bezeichnung' : 'KAB',
  fsPrfBezeichnung : 'Profitcenter Bezeichnung' : 'KPB';

SET DOMAIN TYPE STEUERKONTOART = ENUMID : 'TSteuerkontoart';
SET DOMAIN NULL STEUERKONTOART = -1;
SET DOMAIN ENUMID SharedEIDBase + 1900 STEUERKONTOART =
  svVorsteuer : 'Vorsteuer' : 'V',
  svErwerb : 'Vst. Innergem. Erwerb' : 'VE',
  svLeistung : 'Vst. Reverse Charge' : 'VR',
  svDreieck : 'Vst. Dreiecksgeschäft' : 'VD',
  svEinfuhr : 'Einfuhrumsatzsteuer ' : 'VU',
  svSonstige : 'Vorsteuer Sonderfälle ' : 'VA',
  suUmsatzsteuer : 'Umsatzsteuer' : 'U',
  suErwerb : 'Ust. Innergem. Erwerb' : 'UE',
  suLeistung : 'Ust. Reverse Charge' : 'UR',
  suDreieck : 'Ust. Dreiecksgeschäft' : 'UD',
  suSteuerfrei : 'Ust. steuerbefreit' : 'US',
  svNichtVSTabzugsb : 'nicht VST abzugsberechtigt' : 'VN',
  svBauleistung : 'Vst. Bauleistung' : 'VB',
  suBauleistung : 'Ust. Bauleistung' : 'UB',
  suNichtSteuerbar : 'Ust. nicht Steuerbar' : 'UN',
  svNichtSteuerbar : 'Vst. nicht Steuerbar' : 'VS',
  svSchrott : 'Vst. Schrott' : 'VX',
  suSchrott : 'Ust. Schrott' : 'UX',
  svGasElektrizitaet : 'Vst. Sonst. Lieferung Überg. Steuerschuld' : 'VG',
  suGasElektrizitaet : 'Ust. Sonst. Lieferung Überg. Steuerschuld' : 'UG',
  svSicherungseigentum : 'Vst. Sicherungseigentum' : 'VI',
  suSicherungseigentum : 'Ust. Sicherungseigentum' : 'UI';

SET DOMAIN TYPE MWSTART = ENUMID : 'TMwstart';
SET DOMAIN NULL MWSTART = -1;
SET DOMAIN ENUMID SharedEIDBase + 2000 MWSTART =
  maKeine : 'nicht steuerbar' : 'K',
  maVorsteuer : 'Vorsteuer' : 'V',
  maUmsatzsteuer : 'Umsatzsteuer' : 'U';

SET DOMAIN TYPE KONTOVERBINDUNG = ENUMID : 'TKontoverbindung';
SET DOMAIN NULL KONTOVERBINDUNG = -1;
SET DOMAIN ENUMID SharedEIDBase + 2100 KONTOVERBINDUNG =
  kvBlz : 'Blz' : 'BL',
  kvSwift : 'Swiftcode' : 'S',
  kvCode : 'Code' : 'B';

SET DOMAIN TYPE EXPORTART = ENUMID : 'TExportArt';
SET DOMAIN NULL EXPORTART = -1;
SET DOMAIN ENUMID SharedEIDBase + 2200 EXPORTART =
  eaText : 'Text' : 'T',
  eaKompakt : 'Kompakt' : 'K',
  eaDB : 'DB' : 'D';

SET DOMAIN TYPE IMPORTART = ENUMID : 'TImportArt';
SET DOMAIN NULL IMPORTART = -1;
SET DOMAIN ENUMID SharedEIDBase + 2300 IMPORTART =
  iaText : 'Text' : 'T',
  iaKompakt : 'Kompakt' : 'K',
  iaDB : 'DB' : 'D';

SET DOMAIN TYPE MERKMALTYP = ENUMID : 'TMerkmalTyp';
SET DOMAIN NULL MERKMALTYP = -1;
SET DOMAIN ENUMID SharedEIDBase + 2500 MERKMALTYP =
  mtBoolean : 'Ja/Nein' : 'J',
  mtEnum : 'Aufzählung' : 'A',
  mtGanzzahl : 'Ganzzahl' : 'G',
  mtZahl : 'Zahl' : 'Z',
  mtText : 'Text' : 'T',
  mtDatum : 'Datum' : 'D';

SET DOMAIN TYPE KOARTTYP = ENUMID : 'TKoarttyp';
SET DOMAIN NULL KOARTTYP = -1;
SET DOMAIN ENUMID SharedEIDBase + 2600 KOARTTYP =
  kaFix : 'Fixkosten' : 'F',
  kaVariabel : 'Variable Kosten' : 'V';

SET DOMAIN TYPE AFAMODUS = ENUMID : 'TAfaModus';
SET DOMAIN NULL AFAMODUS = -1;
SET DOMAIN ENUMID SharedEIDBase + 2700 AFAMODUS =
  amKeine : 'Keine Afa' : 'K',
  amHalbjaehrig : 'Halbjährige Afa' : 'H',
  amGanzjaehrig : 'Ganzjährige Afa' : 'G';

SET DOMAIN TYPE SPESENZULASTEN = ENUMID : 'TSpesenZuLasten';
SET DOMAIN NULL SPESENZULASTEN = -1;
SET DOMAIN ENUMID SharedEIDBase + 2800 SPESENZULASTEN =
  zlBeide : 'Auftraggeber und Begünstigter' : '1',
  zlAuftraggeber : 'Auftraggeber' : '2',
  zlBeguenstigter : 'Begünstigter' : '3';

SET DOMAIN TYPE BANKKONTOEINGABEART = ENUMID : 'TBankkontoeingabeart';
SET DOMAIN NULL BANKKONTOEINGABEART = -1;
SET DOMAIN ENUMID SharedEIDBase + 2900 BANKKONTOEINGABEART =
  beKontonummer : 'Kontonummer' : 'K',
  beIBAN : 'IBAN' : 'I',
  beBankCode : 'Bank Code' : 'C';

SET DOMAIN TYPE AENDOP = INT(1) : 'TAendOp';
SET DOMAIN ENUMERATION AENDOP =
  opEinfuegen : 'Einfügen',
  opAendern : 'Ändern',
  opLoeschen : 'Löschen';

SET DOMAIN TYPE UID_LIEFERART = ENUMID : 'TUIDLieferart';
SET DOMAIN NULL UID_LIEFERART = -1;
SET DOMAIN ENUMID SharedEIDBase + 3000 UID_LIEFERART =
  laNormal : 'Normal' : 'N',
  laWarenlieferung : 'Warenlieferung' : 'W',
  laDreiecksgeschaeft : 'Dreiecksgeschäft' : 'D',
  laErwerb : 'Erwerbsteuer' : 'E',
  laEmpfaenger : 'Empfängersteuer/Reverse Charge' : 'R',
  laSteuerfreiEU : 'Steuerfrei EU-Land' : 'SE',
  laSteuerfreiDrittland : 'Steuerfrei Drittland' : 'SD',
  laBauleistung : 'Empfängersteuer Bauleistung' : 'B',
  laSteuerfrei_Baul : 'Steuerfrei Bauleistung' : 'SB';

SET DOMAIN TYPE ZAHLBEDTAGEART = ENUMID : 'TZahlbedTageart';
SET DOMAIN NULL ZAHLBEDTAGEART = -1;
SET DOMAIN ENUMID SharedEIDBase + 3100 ZAHLBEDTAGEART =
  zbaTage : 'Tage' : 'T',
  zbaFolgemonat1 : '1. Folgemonat' : '1',
  zbaFolgemonat2 : '2. Folgemonat' : '2',
  zbaFolgemonat3 : '3. Folgemonat' : '3';

SET DOMAIN TYPE NACHFOLGERMEDIUM = ENUMID : 'TNachfolgerMedium';
SET DOMAIN NULL NACHFOLGERMEDIUM = -1;
SET DOMAIN ENUMID SharedEIDBase + 3200 NACHFOLGERMEDIUM =
  nmVorgaenger : 'Vorgänger' : 'V',
  nmDialog : 'Druckdialog' : 'L',
  nmDrucker : 'Drucker' : 'D',
  nmFax : 'Fax' : 'F',
  nmEMail : 'E-Mail' : 'E',
  nmDatei : 'Datei' : 'X';

SET DOMAIN TYPE BILDDARSTELLUNGSART = ENUMID : 'TBildDarstellungsArt';
SET DOMAIN NULL BILDDARSTELLUNGSART = -1;
SET DOMAIN ENUMID SharedEIDBase + 3300 BILDDARSTELLUNGSART =
  bdaZentriert : 'Zentriert' : 'Z',
  bdaAngepasst : 'Angepasst' : 'A',
  bdaGefuellt : 'Gefüllt' : 'G';

SET DOMAIN TYPE DSGVOAKTIONSART = ENUMID : 'TDSGVOAktionsArt';
SET DOMAIN NULL DSGVOAKTIONSART = -1;
SET DOMAIN ENUMID SharedEIDBase + 3400 DSGVOAKTIONSART =
  dsSchwaerzen : 'schwärzen' : 'S',
  dsWiederherstellen : 'wiederherstellen' : 'W';

SET DOMAIN TYPE STDTELEFONART = ENUMID : 'TStdTelefonart';
SET DOMAIN NULL STDTELEFONART = -1;
SET DOMAIN ENUMID SharedEIDBase + 3500 STDTELEFONART =
  staKeine : 'Keine' : 'K',
  staTelefon : 'Telefon' : 'T',
  staMobil : 'Mobil' : 'M',
  staPrivat : 'Privat' : 'P';

SET DOMAIN TYPE DRUCKDATEIFORMAT = INT(1) : 'TDruckdateiformat';
SET DOMAIN ENUMERATION DRUCKDATEIFORMAT =
  dfZDA : 'ZDA',
  dfText : 'Text',
  dfPDF : 'PDF',
  dfHTML : 'HTML',
  dfXML : 'XML';

SET DOMAIN TYPE TRISTATE = INT(1) : 'TTriState';
SET DOMAIN ENUMERATION TRISTATE =
  tsUnchecked : 'Nein',
  tsChecked : 'Ja',
  tsGrayed : 'Unv.';

SET DOMAIN TYPE AUFGABEPRIORITAET = ENUMID : 'TAufgabenprioritaet';
SET DOMAIN NULL AUFGABEPRIORITAET = -1;
SET DOMAIN ENUMID SharedEIDBase + 5800 AUFGABEPRIORITAET =
  apNiedrig : 'Niedrig' : 'NI',
  apNormal : 'Normal' : 'NO',
  apHoch : 'Hoch' : 'HO';

SET DOMAIN TYPE AKTIONSART = ENUMID : 'TAktionsart';
SET DOMAIN NULL AKTIONSART = -1;
SET DOMAIN ENUMID WAWIEIDBase + 5900 AKTIONSART =
  aaEmailSMTP : 'E-Mail/SMTP' : 'ES',
  aaExtern : 'Extern' : 'EX',
  aaOEM : 'OEM' : 'OE',
  aaEmailMAPI : 'E-Mail/MAPI' : 'EM',
  aaAnzeige : 'Anzeige' : 'AZ',
  aaAbbruchMitAnzeige : 'Abbruch mit Anzeige' : 'AB',
  aaInitialisierung : 'Initialisierung' : 'IN',
  aaInitMitAnzeige : 'Initialisierung mit Anzeige' : 'IA';

SET DOMAIN TYPE AUFGABENSTATUS = ENUMID : 'TAufgabenstatus';
SET DOMAIN NULL AUFGABENSTATUS = -1;
SET DOMAIN ENUMID SharedEIDBase + 6000 AUFGABENSTATUS =
  ausNeu : 'Neu' : 'NE',
  ausZurKenntnisGenommen : 'Zur Kenntnis genommen' : 'KG',
  ausInBearbeitung : 'In Bearbeitung' : 'IB',
  ausErledigt : 'Erledigt' : 'ER';

CREATE TABLE Adresse USING 'Adresse' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Nummer ADRNR,
  Matchcode MATCHCODE,
  Anrede_ID REFID,
  Firmenname_1 ADRESSZEILE (NOT NULL),
  Firmenname_2 ADRESSZEILE,
  Firmenname_3 ADRESSZEILE,
  Strasse ADRESSZEILE,
  Nation_ID REFID,
  Nation_Code DENKCODE,
  Plz PLZNR,
  Ort ADRESSZEILEKURZ,
  Telefon_1 TELEFON,
  Telefon_2 TELEFON,
  Fax FAX,
  E_Mail EMAIL,
  Telex TELEX,
  Ist_Kunde LOGICAL(1) (INIT),
  Ist_Lieferant LOGICAL(1) (INIT),
  Ist_Interessent LOGICAL(1) (INIT),
  Ist_Lieferadresse LOGICAL(1) (INIT),
  Anzeige_Firmenname INTEGER(1),
  Sprache_ID REFID,
  Geloescht LOGICAL(1),
  Exportzaehler INTEGER(1),
  Anlagedatum DATE,
  Benutzer_ID REFID,
  Ist_Produktkunde LOGICAL(1) (INIT),
  Homepage CHARACTER(50),
  FuehrendAnsprechp_ID REFID,
  GLN CHARACTER(13),
  B2B_Adressierung CHARACTER(200),
  Dublette LOGICAL(1) (INIT),
  Massenaussendung LOGICAL(1) (INIT),
  Postfach CHARACTER(20),
  PLZ_Postfach PLZNR,
  Firmenbuchgericht CHAR(35),
  LAAdresse_UIDNR_ID REFID,
  Firmenbuchnummer CHAR(20),
  NationID_Postfach REFID,
  NationCode_Postfach DENKCODE,
  Ort_Postfach CHAR(35),
  PDF_Passwort CHAR(35)
)
WITH INDEX (
  Matchcode: Matchcode UNIQUE MOD SEG, ID UNIQUE MOD,
  Nation: Nation_Code UNIQUE MOD SEG, Plz UNIQUE MOD SEG, ID UNIQUE MOD,
  Postleitzahl: Plz UNIQUE MOD SEG, Nation_Code UNIQUE MOD SEG, ID UNIQUE MOD,
  Nummer UNIQUE MOD,
  GLN UNIQUE MOD ANYNULL(32)
);
SET DEFAULT Adresse.Ist_Kunde = False;
SET DEFAULT Adresse.Ist_Lieferant = False;
SET DEFAULT Adresse.Ist_Interessent = False;
SET DEFAULT Adresse.Ist_Lieferadresse = False;
SET DEFAULT Adresse.Ist_Produktkunde = False;
SET DEFAULT Adresse.Dublette = False;
SET DEFAULT Adresse.Massenaussendung = False;

CREATE TABLE Adresse_UIDNR USING 'Adruidnr' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Adresse_ID REFID,
  UID_Nummer CHAR(20) (NOT NULL),
  Nation_ID REFID,
  Kunde_Lieferart KU_UID_LIEFERART,
  Lieferant_Lieferart LI_UID_LIEFERART,
  Letze_Pruefung DATE
)
WITH INDEX (
  UID_Nummer: Adresse_ID UNIQUE MOD SEG, UID_Nummer UNIQUE MOD,
  UID_Nummer UNIQUE MOD SEG, Adresse_ID UNIQUE MOD
);
SET DEFAULT Adresse_UIDNR.Kunde_Lieferart = lkWarenlieferung;
SET DEFAULT Adresse_UIDNR.Lieferant_Lieferart = llErwerb;

CREATE TABLE Anrede USING 'Anrede' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Sprache_ID REFID,
  Sprache_Sprache DENKCODE,
  Code CODE,
  Matchcode KCODE (UPCASE),
  Anrede CHAR(30),
  Briefanrede CHAR(50),
  Geloescht LOGICAL(1)
)
WITH INDEX (
  Code: Sprache_Sprache UNIQUE MOD SEG, Code UNIQUE MOD,
  Matchcode: Sprache_Sprache UNIQUE MOD SEG, Matchcode UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Ansprechpartner USING 'Ansprech' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code INTEGER(4),
  Adresse_ID REFID,
  Abteilung_ID REFID,
  Abteilung_Code DENCODE,
  Anrede_ID REFID,
  Titel CHAR(30),
  Vorname CHAR(30),
  Nachname CHAR(30),
  Telefon TELEFON,
  Telefon_mobil TELEFON,
  Telefon_privat TELEFON,
  Fax FAX,
  E_Mail EMAIL,
  E_Mail_privat EMAIL,
  Interne_Adresse CHAR(50),
  Geloescht LOGICAL(1),
  Massenaussendung LOGICAL(1) (INIT),
  Information ADRESSZEILE,
  Geburtsdatum DATE,
  Kontaktart_ID REFID,
  Kontaktart_Code DENKCODE,
  Strasse ADRESSZEILE,
  Nation_ID REFID,
  Nation_Code DENKCODE,
  PLZ PLZNR,
  Ort ADRESSZEILEKURZ,
  Postfach CHARACTER(20),
  PLZ_Postfach PLZNR,
  NationID_Postfach REFID,
  Ort_Postfach ADRESSZEILEKURZ,
  Anlagedatum DATE,
  Benutzer_ID REFID,
  Favorit LOGICAL(1),
  StdTelefonArt STDTELEFONART,
  E_Mail2 EMAIL,
  E_Mail3 EMAIL
)
WITH INDEX (
  Abteilung: Adresse_ID UNIQUE MOD SEG, Abteilung_Code UNIQUE MOD SEG, Code UNIQUE MOD,
  Abteilung_ID UNIQUE MOD SEG, Nachname UNIQUE MOD SEG, ID UNIQUE MOD,
  Name: Adresse_ID UNIQUE MOD SEG, Nachname UNIQUE MOD SEG, Vorname UNIQUE MOD SEG, ID UNIQUE MOD,
  KontaktartNachname: Kontaktart_Code UNIQUE MOD SEG, Nachname UNIQUE MOD SEG, Vorname UNIQUE MOD SEG, ID UNIQUE MOD,
  KontaktartVorname: Kontaktart_Code UNIQUE MOD SEG, Vorname UNIQUE MOD SEG, Nachname UNIQUE MOD SEG, ID UNIQUE MOD,
  Nachname: Nachname UNIQUE MOD SEG, Vorname UNIQUE MOD SEG, ID UNIQUE MOD,
  Vorname: Vorname UNIQUE MOD SEG, Nachname UNIQUE MOD SEG, ID UNIQUE MOD,
  Nation: Nation_Code UNIQUE MOD SEG, PLZ UNIQUE MOD SEG, Nachname UNIQUE MOD SEG, Vorname UNIQUE MOD SEG, ID UNIQUE MOD,
  Postleitzahl: PLZ UNIQUE MOD SEG, Nation_Code UNIQUE MOD SEG, Nachname UNIQUE MOD SEG, Vorname UNIQUE MOD SEG, ID UNIQUE MOD,
  AdresseFavoriten: Adresse_ID UNIQUE MOD ANYNULL SEG, Favorit UNIQUE MOD ANYNULL(0) SEG, Nachname UNIQUE MOD ANYNULL SEG, Vorname UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Favoriten: Favorit UNIQUE MOD ANYNULL(0) SEG, Nachname UNIQUE MOD ANYNULL SEG, Vorname UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL
);
SET DEFAULT Ansprechpartner.Massenaussendung = False;

CREATE TABLE Abteilung USING 'Abteil' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHARACTER(30) (INIT),
  Geloescht LOGICAL(1),
  Matchcode KCODE,
  Massenaussendung LOGICAL(1)
)
WITH INDEX (
  Code UNIQUE MOD,
  Matchcode UNIQUE MOD SEG, ID UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Branche USING 'Branche' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHARACTER(30) (INIT),
  Fuer_Kunde LOGICAL(1),
  Geloescht LOGICAL(1),
  Matchcode KCODE
)
WITH INDEX (
  Code: Fuer_Kunde UNIQUE MOD SEG, Code UNIQUE MOD,
  Matchcode UNIQUE MOD SEG, ID UNIQUE MOD,
  Bezeichnung: Fuer_Kunde UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Gebiet USING 'Gebiet' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHARACTER(30) (INIT),
  Fuer_Kunde LOGICAL(1),
  Geloescht LOGICAL(1),
  Matchcode KCODE
)
WITH INDEX (
  Code: Fuer_Kunde UNIQUE MOD SEG, Code UNIQUE MOD,
  Matchcode UNIQUE MOD SEG, ID UNIQUE MOD,
  Bezeichnung: Fuer_Kunde UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Bank USING 'Bank' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Blz CHAR(11),
  Zweigstellennummer CHAR(17),
  Swiftcode CHAR(15),
  Bezeichnung_1 CHAR(35),
  Bezeichnung_2 CHAR(35),
  Strasse CHAR(35),
  Nation_ID REFID,
  Nation_Code DENKCODE (INIT),
  Plz PLZNR (INIT),
  Ort CHAR(35) (INIT),
  Telefon TELEFON,
  Fax FAX,
  E_Mail EMAIL,
  Geloescht LOGICAL(1)
)
WITH INDEX (
  Bankleitzahl: Nation_Code UNIQUE MOD SEG, Blz UNIQUE MOD SEG, Plz UNIQUE MOD SEG, Ort UNIQUE MOD SEG, ID UNIQUE MOD,
  Swiftcode: Nation_Code UNIQUE MOD SEG, Swiftcode UNIQUE MOD SEG, Plz UNIQUE MOD SEG, ID UNIQUE MOD,
  Ort: Nation_Code UNIQUE MOD SEG, Ort UNIQUE MOD SEG, Blz UNIQUE MOD SEG, ID UNIQUE MOD,
  Postleitzahl: Nation_Code UNIQUE MOD SEG, Plz UNIQUE MOD SEG, Blz UNIQUE MOD SEG, ID UNIQUE MOD,
  Code: Nation_Code UNIQUE MOD SEG, Code UNIQUE MOD,
  Bezeichnung: Bezeichnung_1 UNIQUE MOD SEG, Ort UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Adresse_Bank USING 'AdrBank' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Adresse_ID REFID,
  Nation_ID REFID,
  Bank_ID REFID,
  Bankkonto BANKKTONR,
  Kontoverbindung KONTOVERBINDUNG,
  Bankkontoeingabeart BANKKONTOEINGABEART,
  BIK_Code CHAR(20),
  KtonrBeiClearingStel CHAR(30),
  BankkontoBereinigt BANKKTONR,
  SEPA_Mandatsreferenz CHAR(35),
  SEPA_MandatDatum DATE,
  SEPA_ErsterEinzug INTEGER(4),
  Aviso_Druck LOGICAL(1)
)
WITH INDEX (
  Code: Adresse_ID UNIQUE MOD SEG, Code UNIQUE MOD,
  Bank_ID UNIQUE MOD SEG, BankkontoBereinigt UNIQUE MOD SEG, ID UNIQUE MOD,
  BankkontoBereinigt UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Finanzamt USING 'Finanz' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  FA_Nummer CHAR(5) (NOT NULL),
  Bezeichnung CHAR(35),
  Name_1 CHAR(35),
  Name_2 CHAR(35),
  Name_3 CHAR(35),
  Strasse CHAR(35),
  Nation_ID REFID,
  Nation_Code DENKCODE (INIT),
  Plz PLZNR (INIT),
  Ort CHAR(35) (INIT),
  Bank_ID REFID,
  Bankkonto BANKKTONR,
  Kontaktperson CHAR(30),
  Telefon TELEFON,
  Fax FAX,
  E_Mail EMAIL,
  Geloescht LOGICAL(1),
  Kontoverbindung KONTOVERBINDUNG,
  Bankkontoeingabeart BANKKONTOEINGABEART,
  FA_Nummer_Neu CHAR(5)
)
WITH INDEX (
  Finanzamt_Code: Nation_Code UNIQUE MOD SEG, FA_Nummer UNIQUE MOD,
  Finanzamt_nach_Plz: Nation_Code UNIQUE MOD SEG, Plz UNIQUE MOD SEG, FA_Nummer UNIQUE MOD,
  Finanzamtnummer: Nation_Code UNIQUE MOD SEG, FA_Nummer_Neu UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Bereich USING 'Bereich' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHARACTER(30),
  Hausbank_ID REFID,
  OP_Aktiv LOGICAL(1) (INIT),
  Sammelkonto_ID REFID,
  Anzahlungskonto_ID REFID,
  Skontokonto_ID REFID,
  Kursdiffkonto_ID REFID,
  Ueberzahlkonto_ID REFID,
  Spesenkonto_ID REFID,
  Teilrechkonto_ID REFID,
  Fuer_Kunde LOGICAL(1),
  Geloescht LOGICAL(1),
  OP_Projektverwaltung LOGICAL(1),
  SkontoBeiGutschrift LOGICAL(1),
  Skontokonto2_ID REFID,
  Erl_Evidenz_Kto_ID REFID,
  Aufw_Evidenz_Kto_ID REFID,
  Aktiv_Evidenz_Kto_ID REFID,
  Passi_Evidenz_Kto_ID REFID,
  Mahnspesenkonto_ID REFID,
  VerzZinsenkonto_ID REFID
)
WITH INDEX (
  Code: Fuer_Kunde UNIQUE MOD SEG, Code UNIQUE MOD,
  Bezeichnung: Fuer_Kunde UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);
SET DEFAULT Bereich.OP_Aktiv = True;
SET DEFAULT Bereich.SkontoBeiGutschrift = True;

CREATE TABLE Firma USING 'Firma' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID INTEGER(4),
  Name_1 ADRESSZEILE,
  Name_2 ADRESSZEILE,
  Name_3 ADRESSZEILE,
  Strasse ADRESSZEILE,
  Nation_ID REFID,
  Nation_Code DENKCODE,
  Plz PLZNR,
  Ort ADRESSZEILEKURZ,
  DVR_Nummer CHAR(15),
  OENB_Identnummer CHAR(7),
  Telefon TELEFON,
  Fax FAX,
  E_Mail EMAIL,
  InlandNation_ID REFID,
  Waehrung_Pri_ID REFID,
  Waehrung_Sek_ID REFID,
  Prim_Sek_tauschen LOGICAL(1),
  GuV_Bilanz0 LOGICAL(1) (INIT),
  GuV_Bilanz1 LOGICAL(1) (INIT),
  GuV_Bilanz2 LOGICAL(1) (INIT),
  GuV_Bilanz3 LOGICAL(1) (INIT),
  GuV_Bilanz4 LOGICAL(1) (INIT),
  GuV_Bilanz5 LOGICAL(1) (INIT),
  GuV_Bilanz6 LOGICAL(1) (INIT),
  GuV_Bilanz7 LOGICAL(1) (INIT),
  GuV_Bilanz8 LOGICAL(1) (INIT),
  GuV_Bilanz9 LOGICAL(1) (INIT),
  Hausfinanzamt_ID REFID,
  EB_Sachbearbeiter CHAR(30),
  EB_Konto_ID REFID,
  GuV_Konto_ID REFID,
  EuroDiv_Konto_ID REFID,
  Firmenbuchgericht CHAR(35),
  Firmenbuchnummer CHAR(20),
  Gerichtsstand CHAR(35),
  Homepage CHARACTER(50),
  ARA_Lizenznummer CHARACTER(10),
  Dienstgebernummer CHAR(30),
  EORI_Nummer CHAR(30),
  DefProfitcenter_ID REFID,
  GKKLieferant_ID REFID,
  GKKBelegart_ID REFID,
  EinAus_Modus LOGICAL(1),
  KoartIstSachkonto LOGICAL(1),
  OPZusBelegart_ID REFID,
  OPZusKonto_ID REFID,
  HTBJLSE CHAR(10)
);
SET DEFAULT Firma.GuV_Bilanz0 = False;
SET DEFAULT Firma.GuV_Bilanz1 = False;
SET DEFAULT Firma.GuV_Bilanz2 = False;
SET DEFAULT Firma.GuV_Bilanz3 = False;
SET DEFAULT Firma.GuV_Bilanz4 = True;
SET DEFAULT Firma.GuV_Bilanz5 = True;
SET DEFAULT Firma.GuV_Bilanz6 = True;
SET DEFAULT Firma.GuV_Bilanz7 = True;
SET DEFAULT Firma.GuV_Bilanz8 = True;
SET DEFAULT Firma.GuV_Bilanz9 = False;

CREATE TABLE Buchungsjahr USING 'Buchjahr' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Von_Datum DATE,
  Bis_Datum DATE (NOT NULL),
  UVA_Druckdatum DATE,
  Abschlussdatum DATE,
  Halbjahresdatum DATE,
  Anz_Buchungszeilen INT(4),
  Afa_Halbjaehrig LOGICAL(1),
  Belegdatum_Sperre DATE,
  AfaModus AFAMODUS,
  Anz_Anlagegueter INT(4),
  AenderungBewD DATE,
  AenderungBewZ TIME,
  AenderungAfAD DATE,
  AenderungAfAZ TIME,
  KoreBudgetNeu LOGICAL(1),
  Aktiv LOGICAL(1) (INIT)
)
WITH INDEX (
  Buchungsjahr: Bis_Datum UNIQUE MOD DESC
);
SET DEFAULT Buchungsjahr.AfaModus = amGanzjaehrig;
SET DEFAULT Buchungsjahr.Aktiv = True;

CREATE TABLE Konto USING 'Konto' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Konto_ID: ID),
  ID AUTOID,
  Ktonr DENKTONR,
  Kontoart KONTOART,
  Kunde_Adresse_ID REFID,
  Lieferant_Adresse_ID REFID,
  Adresse_ID REFID,
  Sachkonto_ID REFID,
  Fibu_aktuell LOGICAL(1),
  Vozi_aktuell LOGICAL(1)
)
WITH INDEX (
  Ktonr UNIQUE MOD,
  Kontoart: Kontoart UNIQUE MOD SEG, Ktonr UNIQUE MOD
);
SET DEFAULT Konto.Kontoart = kaKundenkonto;

CREATE TABLE Hausbank USING 'Hausbank' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Matchcode KCODE,
  Nation_ID REFID,
  Bank_ID REFID,
  Telefon_Modem TELEFON,
  Bankkonto BANKKTONR,
  Sachkonto_ID REFID,
  Scheckverrech_ID REFID,
  Datentraegerformat DATENTRAEGER (INIT),
  ID_LSV CHAR(7),
  ID_IZV CHAR(7),
  Sachbearbeiter CHAR(30),
  Datei_Ueb_Inland CHAR(254),
  Datei_Ueb_Ausland CHAR(254),
  Begleitzettel_Ueb LOGICAL(1) (INIT),
  Zahlungsliste_Ueb LOGICAL(1) (INIT),
  Datei_Einzieher_Inl CHAR(254),
  Datei_Einzieher_Ausl CHAR(254),
  Lfd_Nummer CHAR(16),
  Summmendruck_Scheck LOGICAL(1) (INIT),
  Summendruck_Ueb LOGICAL(1) (INIT),
  Konto_Waehrung_ID REFID,
  Mehrwaehrungsfaehig LOGICAL(1),
  Spesen_Waehrung_ID REFID,
  Spesen_Konto BANKKTONR,
  EB_Sender_ID CHAR(35),
  EB_Empfaenger_ID CHAR(35),
  Kontoverbindung KONTOVERBINDUNG,
  Ueb_Inland_Zeilen INT(4),
  Ueb_Ausland_Zeilen INT(4),
  Scheck_Inland_Zeilen INT(4),
  Scheck_Ausl_Zeilen INT(4),
  Einz_Inland_Zeilen INT(4),
  Einz_Ausland_Zeilen INT(4),
  IBAN BANKIBAN,
  Vorschlag LOGICAL(1),
  Einziehkonto_ID REFID,
  ZE_Belegart_ID REFID,
  ZESplitEinzelnBuchen LOGICAL(1),
  MitBelegarchiv LOGICAL(1),
  ZahlungseingFilter INT(4) (INIT),
  ZahlungseingPfad CHAR(254),
  ZahlungseingBankverb LOGICAL(1) (INIT),
  SEPA_Verwenden LOGICAL(1),
  Datei_Ueb_SEPA CHAR(254),
  Datei_Einz_SEPA CHAR(254),
  SEPA_GlaeubigerIdent CHAR(35),
  Ueb_SEPA_Zeilen INT(4),
  Einz_SEPA_Zeilen INT(4),
  Ueb_SEPA_Version CHAR(10),
  Einz_SEPA_Version CHAR(10),
  Einz_SEPA_Verwenden LOGICAL(1),
  Ueb_SEPA_Trennen LOGICAL(1),
  Einz_SEPA_Trennen LOGICAL(1),
  Einz_VZ_Optionen_ID REFID,
  Ueb_VZ_Optionen_ID REFID,
  EB_Sachbearbeiter CHAR(30),
  AutoDateiname_Aktiv LOGICAL(1),
  AutoDateiname_BenDef LOGICAL(1),
  AutoDateiname_Basis CHAR(254),
  AutoDateiname_BKNr LOGICAL(1),
  AutoDateiname_EinBe LOGICAL(1),
  Autom_Ueb_Text CHAR(254) (INIT),
  Autom_Einz_Text CHAR(254) (INIT),
  SEPA_BIC_Verwenden LOGICAL(1),
  ZahlungseingCAMT LOGICAL(1),
  BankautomKeineRueck LOGICAL(1),
  Zessionstext NOTE(1024)
)
WITH INDEX (
  Code UNIQUE MOD,
  Matchcode: Matchcode UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Hausbank.Datentraegerformat = dtV3;
SET DEFAULT Hausbank.Begleitzettel_Ueb = True;
SET DEFAULT Hausbank.Zahlungsliste_Ueb = True;
SET DEFAULT Hausbank.Summmendruck_Scheck = False;
SET DEFAULT Hausbank.Summendruck_Ueb = False;
SET DEFAULT Hausbank.Kontoverbindung = kvBlz;
SET DEFAULT Hausbank.ZahlungseingFilter = 1;
SET DEFAULT Hausbank.ZahlungseingBankverb = True;
SET DEFAULT Hausbank.Autom_Ueb_Text = 'autom. Zahlungsvorschlag %Bezeichnung%';
SET DEFAULT Hausbank.Autom_Einz_Text = 'autom. Einziehungsvorschlag %Bezeichnung%';

CREATE TABLE Hausfinanzamt USING 'HFinanz' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Finanzamt_ID REFID,
  Nation_ID REFID,
  Nation_Code DENKCODE,
  UST_Version_DEPR USTVERSION (INIT),
  UVA_Art_DEPR UVAART (INIT),
  Sachbearbeiter CHAR(30),
  Durchwahl TELEFON,
  Steuernummer CHARACTER(20),
  Referat CHARACTER(10),
  UID_Nummer CHARACTER(20),
  Sachkonto_ID REFID,
  StVert_Drucken LOGICAL(1),
  StVert_Nation_ID REFID,
  StVert_Name1 CHARACTER(35),
  StVert_Name2 CHARACTER(35),
  StVert_Strasse CHARACTER(35),
  StVert_Plz PLZNR,
  StVert_Ort CHARACTER(35),
  StVert_Telefon TELEFON,
  StVert_Fax FAX,
  Rueckzahlung_ID REFID,
  UVA_Formular_ID REFID,
  UST_Zwischenkonto_ID REFID,
  VST_Zwischenkonto_ID REFID,
  Kammerumlage_Drucken LOGICAL(1),
  UVA_Steuer_Umbuchen LOGICAL(1) (INIT),
  FuehrendMwstProz_ID REFID,
  Kammerumlage_Kto_ID REFID,
  Kammerumlage_Prozent CURRENCY,
  FON_Teilnehmerkenn CHAR(25),
  FON_Benutzerkennung CHAR(25),
  FON_PIN CHAR(25),
  FON_Webservice LOGICAL(1) (INIT),
  FON_NurTest LOGICAL(1),
  ZM_Art_DEPR UVAART (INIT),
  Kunde_Lieferart KU_UID_LIEFERART (INIT),
  Lieferant_Lieferart LI_UID_LIEFERART (INIT),
  USTVerein_2013_DEPR LOGICAL(1),
  ZVLieferant_ID REFID,
  Sachkonto_VJ_ID REFID,
  KU_Befreiung_Ab DATE,
  SpendenUeberAart CHAR(2),
  VKZ CHAR(30),
  EUOSS_Steuernummer CHARACTER(20),
  EUOSS_BetriebsSt LOGICAL(1),
  EUOSS_Sachkonto_ID REFID,
  LSE_Username CHARACTER(60),
  LSE_Password CHARACTER(50)
)
WITH INDEX (
  Nation_Code UNIQUE MOD
);
SET DEFAULT Hausfinanzamt.UST_Version_DEPR = uvVereinbart;
SET DEFAULT Hausfinanzamt.UVA_Art_DEPR = uaMonatlich;
SET DEFAULT Hausfinanzamt.UVA_Steuer_Umbuchen = True;
SET DEFAULT Hausfinanzamt.FON_Webservice = True;
SET DEFAULT Hausfinanzamt.ZM_Art_DEPR = uaMonatlich;
SET DEFAULT Hausfinanzamt.Kunde_Lieferart = lkWarenlieferung;
SET DEFAULT Hausfinanzamt.Lieferant_Lieferart = llErwerb;

CREATE TABLE Interessent USING 'Interes' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Adresse_ID),
  Adresse_ID REFID,
  Adresse_Matchcode DENMATCHCODE,
  Adresse_Nation_Code DENKCODE,
  Adresse_Plz DENPLZNR,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  Gruppe_ID REFID,
  Gruppe_Code DENCODE,
  Branche_ID REFID,
  Branche_Code DENCODE,
  Gebiet_ID REFID,
  Gebiet_Code DENCODE,
  Tour_ID REFID,
  Tour_Code DENCODE,
  Zahlungsbed_ID REFID,
  Lieferbed_ID REFID,
  Versandart_ID REFID,
  Vertreter_1_ID REFID,
  Vertreter_1_Code DENCODE,
  Provision_1 CURRENCY,
  Vertreter_2_ID REFID,
  Provision_2 CURRENCY,
  Preisliste_ID REFID,
  ABC_Kennzeichen CHARACTER(1),
  {DOUBLE_CURRENCY_DEF('Kreditlimit')},
  Geloescht LOGICAL(1),
  Rabatt_1 CURRENCY,
  Rabatt_2 CURRENCY,
  Hausbank_ID REFID,
  Merkmal CHARACTER(20),
  IstFirma LOGICAL(1) (INIT),
  Adresse_UIDNR_ID REFID
)
WITH INDEX (
  Matchcode: Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Nation: Adresse_Nation_Code UNIQUE MOD SEG, Adresse_Plz UNIQUE MOD SEG, Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Postleitzahl: Adresse_Plz UNIQUE MOD SEG, Adresse_Nation_Code UNIQUE MOD SEG, Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Interessentengruppe: Gruppe_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Branche: Branche_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Gebiet: Gebiet_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Tour: Tour_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Vertreter_Matchcode: Vertreter_1_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Vertreter_Tour: Vertreter_1_Code UNIQUE MOD ANYNULL SEG, Tour_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Vertreter_Gebiet: Vertreter_1_Code UNIQUE MOD ANYNULL SEG, Gebiet_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL
);
SET DEFAULT Interessent.Waehrung_Auto = aeAutomatisch;
SET DEFAULT Interessent.IstFirma = True;

CREATE TABLE Gruppe USING 'Gruppe' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHARACTER(30) (INIT),
  Fuer_Kunde LOGICAL(1),
  Geloescht LOGICAL(1),
  Matchcode KCODE
)
WITH INDEX (
  Code: Fuer_Kunde UNIQUE MOD SEG, Code UNIQUE MOD,
  Matchcode UNIQUE MOD SEG, ID UNIQUE MOD,
  Bezeichnung: Fuer_Kunde UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Kalender USING 'Kalender' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Nation_ID REFID,
  Nation_Code DENKCODE,
  Datum DATE,
  Arbeitstag LOGICAL(1),
  Bankfeiertag LOGICAL(1),
  Feiertag LOGICAL(1),
  Bemerkung CHAR(30),
  Geloescht LOGICAL(1)
)
WITH INDEX (
  Code: Nation_Code UNIQUE MOD SEG, Datum UNIQUE MOD
);

CREATE TABLE Kunde USING 'Kunde' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Adresse_ID),
  Adresse_ID REFID,
  Adresse_Matchcode DENMATCHCODE,
  Adresse_Name_1 DENADRESSZEILE,
  Adresse_Nation_Code DENKCODE,
  Adresse_Plz DENPLZNR,
  Ktonr KTONR,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  Adresse_Bank_ID REFID,
  Adresse_UIDNR_ID REFID,
  Gruppe_ID REFID,
  Gruppe_Code DENCODE,
  Branche_ID REFID,
  Branche_Code DENCODE,
  Gebiet_ID REFID,
  Gebiet_Code DENCODE,
  Tour_ID REFID,
  Tour_Code DENCODE,
  Bereich_ID REFID,
  Bereich_Code DENCODE,
  Zahlungsbed_ID REFID,
  Lieferbed_ID REFID,
  Versandart_ID REFID,
  Vertreter_1_ID REFID,
  Vertreter_1_Code DENCODE,
  Provision_1 CURRENCY,
  Vertreter_2_ID REFID,
  Provision_2 CURRENCY,
  Preisliste_ID REFID,
  ABC_Kennzeichen CHARACTER(1),
  Einziehungssperre LOGICAL(1) (INIT),
  Liefersperre LIEFERSPERRE (INIT),
  Zahlart KU_ZAHLART,
  Druckanz_Angebot INTEGER(1) (INIT),
  Druckanz_Auftrag INTEGER(1) (INIT),
  Druckanz_Liefersch INTEGER(1) (INIT),
  Druckanz_Rechnung INTEGER(1) (INIT),
  Druckanz_Mahnung INTEGER(1) (INIT),
  Ausgabe_Angebot DRUCKMEDIUM (INIT),
  Ausgabe_Auftrag DRUCKMEDIUM (INIT),
  Ausgabe_Liefersch DRUCKMEDIUM (INIT),
  Ausgabe_Rechnung DRUCKMEDIUM (INIT),
  Ausgabe_Mahnung DRUCKMEDIUM (INIT),
  Angebot_Formular_ID REFID,
  Auftrag_Formular_ID REFID,
  Liefers_Formular_ID REFID,
  Rechnung_Formular_ID REFID,
  Gutschr_Formular_ID REFID,
  Mahnung_Formular_ID REFID,
  Zahlsch_Formular_ID REFID,
  Liefersch_Adresse_ID REFID,
  Rechnung_Adresse_ID REFID,
  Statistik_Adresse_ID REFID,
  Mahnart_ID REFID,
  Letztes_Mahndatum DATE,
  Undo_Mahndatum DATE,
  Mahnsperre MAHNSPERRE (INIT),
  Mahnspesenverrech LOGICAL(1) (INIT),
  Verzugszinsenverrech LOGICAL(1) (INIT),
  {DOUBLE_CURRENCY_DEF('Kreditlimit')},
  Suchfeld CHARACTER(8),
  Geloescht LOGICAL(1),
  Mwst_Nation_ID REFID,
  Eig_Lieferanten_Nr CHARACTER(15),
  Rabatt_1 CURRENCY,
  Rabatt_2 CURRENCY,
  Sammelrechnung LOGICAL(1) (INIT),
  Merkmal CHARACTER(MERKMAL_SIZE),
  KtonrZentrale CHAR(12),
  Text_1 CHAR(30),
  Text_2 CHAR(30),
  Text_3 CHAR(30),
  Text_4 CHAR(30),
  Bestellnr_Zwingend LOGICAL(1) (INIT),
  StandardHFA_ID REFID,
  IstFirma LOGICAL(1) (INIT),
  RePos_zusammenfassen LOGICAL(1),
  BuchenAufZentrale LOGICAL(1) (INIT),
  Numerisch_1 CURRENCY,
  Numerisch_2 CURRENCY,
  Numerisch_3 CURRENCY,
  Kunde_Matchcode CHAR(30) (INIT),
  VZ_Optionen_ID REFID,
  RechnungAnsprechp_ID REFID,
  Einmalkunde LOGICAL(1),
  Kreditversicherung LOGICAL(1),
  {DOUBLE_CURRENCY_DEF('KV_Limit')},
  KV_ab DATE,
  KV_bis DATE,
  KV_Selbstbehalt CURRENCY,
  KV_Nummer CHAR(50),
  Datum_1 DATE,
  Datum_2 DATE,
  Datum_3 DATE
)
WITH INDEX (
  Ktonr UNIQUE MOD,
  Matchcode: Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Name: Adresse_Name_1 UNIQUE MOD SEG, Adresse_Nation_Code UNIQUE MOD SEG, Adresse_Plz UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Nation: Adresse_Nation_Code UNIQUE MOD SEG, Adresse_Plz UNIQUE MOD SEG, Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Postleitzahl: Adresse_Plz UNIQUE MOD SEG, Adresse_Nation_Code UNIQUE MOD SEG, Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Kundengruppe: Gruppe_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Branche: Branche_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Gebiet: Gebiet_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Tour: Tour_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Vertreter: Vertreter_1_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Vertreter_Tour: Vertreter_1_Code UNIQUE MOD ANYNULL SEG, Tour_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Vertreter_Gebiet: Vertreter_1_Code UNIQUE MOD ANYNULL SEG, Gebiet_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Bereich: Bereich_Code UNIQUE MOD SEG, Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Kunde_Matchcode: Kunde_Matchcode UNIQUE MOD ANYNULL(32)
);

CREATE TABLE Lieferant USING 'Liefernt' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Adresse_ID),
  Adresse_ID REFID,
  Adresse_Matchcode DENMATCHCODE,
  Adresse_Name_1 DENADRESSZEILE,
  Adresse_Nation_Code DENKCODE,
  Adresse_Plz DENPLZNR,
  Ktonr KTONR,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  Adresse_Bank_ID REFID,
  Adresse_UIDNR_ID REFID,
  Gruppe_ID REFID,
  Gruppe_Code DENCODE,
  Branche_ID REFID,
  Branche_Code DENCODE,
  Gebiet_ID REFID,
  Gebiet_Code DENCODE,
  Tour_ID REFID,
  Tour_Code DENCODE,
  Bereich_ID REFID,
  Bereich_Code DENCODE,
  Zahlungsbed_ID REFID,
  Lieferbed_ID REFID,
  Versandart_ID REFID,
  Preisliste INTEGER(1) (INIT),
  ABC_Kennzeichen CHARACTER(1),
  Einkaufssperre LOGICAL(1) (INIT),
  Zahlart LI_ZAHLART (INIT),
  Druckanz_Anfrage INTEGER(1) (INIT),
  Druckanz_Bestellung INTEGER(1) (INIT),
  Ausgabe_Anfrage DRUCKMEDIUM (INIT),
  Ausgabe_Bestellung DRUCKMEDIUM (INIT),
  Anfrage_Formular_ID REFID,
  Bestell_Formular_ID REFID,
  Eig_Kundennummer CHARACTER(15),
  Ueberweisungssperre LOGICAL(1) (INIT),
  {DOUBLE_CURRENCY_DEF('Kreditlimit')},
  Geloescht LOGICAL(1),
  Mahnart_ID REFID,
  Mwst_Nation_ID REFID,
  Merkmal CHARACTER(MERKMAL_SIZE),
  Spesen_Zu_Lasten SPESENZULASTEN (INIT),
  GgktoNichtSteuerbar LOGICAL(1),
  INN_Nummer CHAR(20),
  KPP_Nummer CHAR(20),
  Dienstgebernummer CHAR(30),
  KeineDGNummer LOGICAL(1),
  ARA_Lizenznummer CHAR(10),
  Text_1 CHAR(30),
  Text_2 CHAR(30),
  Text_3 CHAR(30),
  Text_4 CHAR(30),
  Numerisch_1 CURRENCY,
  Numerisch_2 CURRENCY,
  Numerisch_3 CURRENCY,
  Lieferant_Matchcode CHAR(30) (INIT),
  VZ_Optionen_ID REFID,
  GegenverrKunde_ID REFID,
  Zahlungsref_Abfragen LOGICAL(1),
  SEPA_GlaeubigerIdent CHAR(35),
  Einmallieferant LOGICAL(1),
  Zahlungsfreigabe CHAR(50),
  Zahlungsfreigabe_Bis DATE
)
WITH INDEX (
  Ktonr UNIQUE MOD,
  Matchcode: Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Name: Adresse_Name_1 UNIQUE MOD SEG, Adresse_Nation_Code UNIQUE MOD SEG, Adresse_Plz UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Nation: Adresse_Nation_Code UNIQUE MOD SEG, Adresse_Plz UNIQUE MOD SEG, Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Postleitzahl: Adresse_Plz UNIQUE MOD SEG, Adresse_Nation_Code UNIQUE MOD SEG, Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Lieferantengruppe: Gruppe_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Branche: Branche_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Gebiet: Gebiet_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Tour: Tour_Code UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Bereich: Bereich_Code UNIQUE MOD SEG, Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Dienstgebernummer: Dienstgebernummer UNIQUE MOD ANYNULL(32) SEG, Adresse_ID UNIQUE MOD ANYNULL,
  Lieferant_Matchcode: Lieferant_Matchcode UNIQUE MOD ANYNULL(32)
);

CREATE TABLE Lieferadresse USING 'LiefAdr' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Kunde_Adresse_ID REFID,
  Adresse_ID REFID,
  Adresse_Matchcode DENMATCHCODE
)
WITH INDEX (
  Zugeordnete_Liefadressen: Kunde_Adresse_ID UNIQUE MOD SEG, Adresse_Matchcode UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Kunde_Adresse_ID UNIQUE MOD SEG, Adresse_ID UNIQUE MOD,
  Adresse_ID UNIQUE MOD SEG, Kunde_Adresse_ID UNIQUE MOD
);

CREATE TABLE Mwst_Prozent USING 'Mwstproz' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Nation_ID REFID,
  Nation_Code DENKCODE,
  Inhundert LOGICAL(1) (INIT),
  Prozentsatz CURRENCY,
  Matchcode KCODE
)
WITH INDEX (
  Nation: Nation_Code UNIQUE MOD SEG, Code UNIQUE MOD,
  Code: Code UNIQUE MOD SEG, Nation_Code UNIQUE MOD,
  Matchcode UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Nation USING 'Nation' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KCODE,
  Bezeichnung CHAR(30),
  Interne_Zuordnung LANDESREGEL (INIT),
  ISO_Code CHAR(2),
  Int_Laendernummer INTEGER(2),
  EU_Land LOGICAL(1) (INIT),
  EURO_Land LOGICAL(1) (INIT),
  EU_Lieferschwelle LOGICAL(1) (INIT),
  Sprache_ID REFID,
  Routing_Type CHAR(2),
  Waehrung_ID REFID,
  Int_Telefonvorwahl CHAR(6),
  Max_Euro_Betrag CURRENCY,
  Aktiv LOGICAL(1) (INIT),
  Plz_zwingend_anlegen LOGICAL(1) (INIT)
)
WITH INDEX (
  Aktive_Nation: Aktiv UNIQUE MOD SEG, Code UNIQUE MOD,
  Alle_Nationen: Code UNIQUE MOD,
  ISO_Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Postleitzahl USING 'Plz' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Nation_ID REFID,
  Nation_Code DENKCODE,
  Plz PLZNR,
  Ort CHAR(35),
  Telefon_Vorwahl CHAR(15)
)
WITH INDEX (
  Postleitzahl: Nation_Code UNIQUE MOD SEG, Plz UNIQUE MOD SEG, Ort UNIQUE MOD,
  Ort: Nation_Code UNIQUE MOD SEG, Ort UNIQUE MOD SEG, Plz UNIQUE MOD
);

CREATE TABLE Preisliste USING 'Preisli' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(30) (INIT),
  Geloescht LOGICAL(1)
)
WITH INDEX (
  Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Lieferbedingung USING 'Liefbed' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(50) (INIT),
  Fuer_Kunde LOGICAL(1),
  Geloescht LOGICAL(1),
  Matchcode KCODE
)
WITH INDEX (
  Code: Fuer_Kunde UNIQUE MOD SEG, Code UNIQUE MOD,
  Matchcode UNIQUE MOD SEG, ID UNIQUE MOD,
  Bezeichnung: Fuer_Kunde UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Mahnart USING 'Mahnart' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHARACTER(30),
  Waehrung_MA_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_MA_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  {AUTO_CURRENCY('Waehrung_MA', 'Mahnspesen_1', __table)},
  {AUTO_CURRENCY('Waehrung_MA', 'Mahnspesen_2', __table)},
  {AUTO_CURRENCY('Waehrung_MA', 'Mahnspesen_3', __table)},
  {AUTO_CURRENCY('Waehrung_MA', 'Mahnspesen_4', __table)},
  {AUTO_CURRENCY('Waehrung_MA', 'Mahnspesen_5', __table)},
  {AUTO_CURRENCY('Waehrung_MA', 'Mahnspesen_6', __table)},
  {AUTO_CURRENCY('Waehrung_MA', 'Mahnspesen_7', __table)},
  {AUTO_CURRENCY('Waehrung_MA', 'Mahnspesen_8', __table)},
  {AUTO_CURRENCY('Waehrung_MA', 'Mahnspesen_9', __table)},
  Verzugszinsen CURRENCY,
  Zinsen_ab_Mahnstufe MAHNSTUFE (INIT),
  Letzte_Mahnstufe MAHNSTUFE (INIT),
  Mahnsperre MAHNSPERRE (INIT),
  Mahnintervall_1 INTEGER(2),
  Mahnintervall_2 INTEGER(2),
  Mahnintervall_3 INTEGER(2),
  Mahnintervall_4 INTEGER(2),
  Mahnintervall_5 INTEGER(2),
  Mahnintervall_6 INTEGER(2),
  Mahnintervall_7 INTEGER(2),
  Mahnintervall_8 INTEGER(2),
  Mahnintervall_9 INTEGER(2),
  Fuer_Kunde LOGICAL(1),
  Geloescht LOGICAL(1),
  Hausbank_ID REFID,
  Toleranz_Vor_Skonto INTEGER(2),
  Toleranz_Nach_Skonto INTEGER(2),
  Toleranz_Vor_Netto INTEGER(2),
  Drucken_ab_Mahnstufe MAHNSTUFE (INIT),
  Verzug_nach_Tagen INTEGER(2) (INIT),
  VZ_Optionen_ID REFID,
  ArchivBelDrucken_1 LOGICAL(1) (INIT),
  ArchivBelDrucken_2 LOGICAL(1) (INIT),
  ArchivBelDrucken_3 LOGICAL(1) (INIT),
  ArchivBelDrucken_4 LOGICAL(1) (INIT),
  ArchivBelDrucken_5 LOGICAL(1) (INIT),
  ArchivBelDrucken_6 LOGICAL(1) (INIT),
  ArchivBelDrucken_7 LOGICAL(1) (INIT),
  ArchivBelDrucken_8 LOGICAL(1) (INIT),
  ArchivBelDrucken_9 LOGICAL(1) (INIT),
  DruckAnRechnungAnsp LOGICAL(1) (INIT)
)
WITH INDEX (
  Code: Fuer_Kunde UNIQUE MOD SEG, Code UNIQUE MOD,
  Bezeichnung: Fuer_Kunde UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Notiz USING 'Notiz' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Adresse_ID REFID,
  Notizart NOTIZART,
  Code CODE,
  Adresse_Matchcode DENMATCHCODE,
  Datum DATE,
  Loeschdatum DATE,
  Wiedervorlage DATE,
  Druck_KZ LOGICAL(1) (INIT),
  Bezeichnung CHARACTER(50),
  Erstellt_von_ID REFID,
  Benutzer_ID REFID,
  Bearbeiter_ID REFID,
  Ansprechpartner_ID REFID,
  Textkopf_ID REFID
)
WITH INDEX (
  Wiedervorlagedatum: Adresse_ID UNIQUE MOD ANYNULL SEG, Wiedervorlage UNIQUE MOD ANYNULL SEG, Notizart UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Adressart: Adresse_ID UNIQUE MOD SEG, Notizart UNIQUE MOD SEG, Datum UNIQUE MOD SEG, ID UNIQUE MOD,
  WiedervorlageAdresse: Wiedervorlage UNIQUE MOD ANYNULL SEG, Adresse_Matchcode UNIQUE MOD ANYNULL(0) SEG, Adresse_ID UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Code: Adresse_ID UNIQUE MOD SEG, Notizart UNIQUE MOD SEG, Code UNIQUE MOD,
  Benutzer: Benutzer_ID UNIQUE MOD ANYNULL SEG, Wiedervorlage UNIQUE MOD ANYNULL SEG, Notizart UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL
);

CREATE TABLE MBenutzer USING 'MBenutz' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(SBenutzer_ID),
  SBenutzer_ID REFID,
  Aktbuchungsjahr_ID REFID,
  Formulardrucker DRUCKER[5] (INIT),
  Schacht_Erste_Seite SCHACHT[5] (INIT),
  Schacht_Folgeseite SCHACHT[5] (INIT),
  StandortIntern_ID REFID,
  StatusBarFarbeAktiv LOGICAL(1) (INIT),
  StatusBarFarbe INTEGER(4) (INIT),
  HintergrundFarbeAktv LOGICAL(1) (INIT),
  HintergrundFarbe INTEGER(4) (INIT),
  HintergrundBildPfad CHAR(240) (INIT),
  HintergrundBildAktiv LOGICAL(1) (INIT),
  BildDarstellungsArt BILDDARSTELLUNGSART (INIT)
);

CREATE TABLE Mandanteinstellungen USING 'MEinst' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Einstellung, GenKey),
  Einstellung INTEGER(1),
  GenKey CHAR(100) (INIT),
  GenData NOTE(2048)
);

CREATE TABLE UVA_Detail USING 'UVADetai' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Nation_ID REFID,
  Mwst_Art MWSTART,
  Steuer_Art STEUERKONTOART,
  Code CODE,
  Bezeichnung CHAR(120),
  Beschreibung CHAR(200),
  Nation_Code DENKCODE,
  Kammerumlage LOGICAL(1),
  Druck_Code CHAR(10)
)
WITH INDEX (
  Code: Nation_Code UNIQUE MOD SEG, Mwst_Art UNIQUE MOD SEG, Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT UVA_Detail.Mwst_Art = maKeine;
SET DEFAULT UVA_Detail.Steuer_Art = svVorsteuer;
SET DEFAULT UVA_Detail.Kammerumlage = True;

CREATE TABLE Formular USING 'Formular' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Kategorie FORMULARKATEGORIE,
  Sprache_ID REFID,
  Listen_ID LISTENID,
  Code CODE,
  Variante CHAR(50),
  Herkunft FORMULARHERKUNFT,
  Vorschlag LOGICAL(1),
  Sortiert LOGICAL(1),
  Nachfolgerform_ID REFID,
  Nachfolgerexemplare INTEGER(1) (INIT),
  Exemplare_ist_Faktor LOGICAL(1),
  Vorlageform_Code INTEGER(4),
  XMLDatenart CHAR(20) (INIT),
  Nachf_Druckmedium NACHFOLGERMEDIUM,
  Geloescht LOGICAL(1)
)
WITH INDEX (
  Code: Kategorie UNIQUE MOD SEG, Sprache_ID UNIQUE MOD SEG, Listen_ID UNIQUE MOD SEG, Code UNIQUE MOD SEG, Herkunft UNIQUE MOD,
  Variante: Kategorie UNIQUE MOD SEG, Sprache_ID UNIQUE MOD SEG, Listen_ID UNIQUE MOD SEG, Variante UNIQUE MOD SEG, Herkunft UNIQUE MOD,
  Listen_ID UNIQUE MOD SEG, Vorschlag UNIQUE MOD DESC SEG, Sprache_ID UNIQUE MOD SEG, Herkunft UNIQUE MOD SEG, Code UNIQUE MOD,
  Sprache: Kategorie UNIQUE MOD SEG, Listen_ID UNIQUE MOD SEG, Code UNIQUE MOD SEG, Sprache_ID UNIQUE MOD SEG, Herkunft UNIQUE MOD,
  CodeAllg: Code UNIQUE MOD SEG, Kategorie UNIQUE MOD SEG, Listen_ID UNIQUE MOD SEG, Sprache_ID UNIQUE MOD SEG, Herkunft UNIQUE MOD,
  VarianteAllg: Variante UNIQUE MOD SEG, Kategorie UNIQUE MOD SEG, Listen_ID UNIQUE MOD SEG, Sprache_ID UNIQUE MOD SEG, Herkunft UNIQUE MOD,
  KategorieCode: Kategorie UNIQUE MOD SEG, Code UNIQUE MOD SEG, Listen_ID UNIQUE MOD SEG, Sprache_ID UNIQUE MOD SEG, Herkunft UNIQUE MOD,
  KategorieVariante: Kategorie UNIQUE MOD SEG, Variante UNIQUE MOD SEG, Listen_ID UNIQUE MOD SEG, Sprache_ID UNIQUE MOD SEG, Herkunft UNIQUE MOD
);
SET DEFAULT Formular.Kategorie = fkAN;
SET DEFAULT Formular.Herkunft = fhStandard;
SET DEFAULT Formular.Nachfolgerexemplare = 1;
SET DEFAULT Formular.Nachf_Druckmedium = nmVorgaenger;

CREATE TABLE Formulardaten USING 'Formdat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Formular_ID, Segment),
  Formular_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(BLOB_SIZE)
);

CREATE TABLE Druckerzuordnung USING 'DRZUORD' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Formular_ID, Benutzer_ID),
  Formular_ID REFID,
  Benutzer_ID REFID,
  Formulardrucker DRUCKER,
  Schacht_Erste_Seite SCHACHT (INIT),
  Schacht_Folgeseite SCHACHT (INIT)
);

CREATE TABLE Export USING 'Export' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Standard LOGICAL(1),
  Code CODE,
  Bezeichnung CHAR(50),
  Art EXPORTART,
  zuletzt_exportiert DATE,
  Anzahl_Exporte INTEGER(4),
  Dateiname CHAR(254)
)
WITH INDEX (
  Code: Standard UNIQUE MOD SEG, Code UNIQUE MOD,
  Bezeichnung: Standard UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);
SET DEFAULT Export.Art = eaText;

CREATE TABLE Exportdaten USING 'Expdat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Export_ID, Segment),
  Export_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(SMALL_BLOB_SIZE)
);

CREATE TABLE Benutzerdaten USING 'Bendat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Benutzereinst_ID, Segment),
  Benutzereinst_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(TINY_BLOB_SIZE)
);

CREATE TABLE Sprache USING 'Sprache' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Sprache KCODE (UPCASE, INIT),
  Bezeichnung CHAR(30) (INIT),
  Geloescht LOGICAL(1)
)
WITH INDEX (
  Sprache UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, Sprache UNIQUE MOD
);

CREATE TABLE Waehrung USING 'Waehrung' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung KCODE,
  Beschreibung CHARACTER(30),
  Faktor WEHFAKTOR,
  Ankaufskurs FLOAT(8),
  Verkaufskurs FLOAT(8),
  Zollwertkurs FLOAT(8),
  Eurokurs FLOAT(8),
  EU_Waehrung LOGICAL(1),
  Geloescht LOGICAL(1)
)
WITH INDEX (
  Code UNIQUE MOD,
  Waehrung: Bezeichnung UNIQUE MOD,
  Beschreibung: Beschreibung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Waehrung.Faktor = wfEins;

CREATE TABLE FremdsprachenText USING 'Frtext' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Art FSTEXTART,
  Tab_ID REFID,
  Sprache_ID REFID,
  Sprache_Sprache DENKCODE,
  Text CHAR(254)
)
WITH INDEX (
  Art UNIQUE MOD SEG, Tab_ID UNIQUE MOD SEG, Sprache_Sprache UNIQUE MOD,
  Tab_ID UNIQUE MOD SEG, Sprache_Sprache UNIQUE MOD SEG, Art UNIQUE MOD
);
SET DEFAULT FremdsprachenText.Art = fsZahlungsbedingungBez;

CREATE TABLE Zahlungsbedingung USING 'Zahlbed' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Matchcode KCODE,
  Bezeichnung CHARACTER(100),
  Skontotage_1 INTEGER(2),
  Skontoprozent_1 CURRENCY,
  Skontotage_2 INTEGER(2),
  Skontoprozent_2 CURRENCY,
  Nettotage INTEGER(2),
  Fuer_Kunde LOGICAL(1),
  Geloescht LOGICAL(1),
  Skontotage_1_Art ZAHLBEDTAGEART (INIT),
  Skontotage_2_Art ZAHLBEDTAGEART (INIT),
  Nettotage_Art ZAHLBEDTAGEART (INIT),
  Skontotage_1_Ultimo LOGICAL(1),
  Skontotage_2_Ultimo LOGICAL(1),
  Nettotage_Ultimo LOGICAL(1),
  Valutatage INTEGER(2),
  Valutatage_Art ZAHLBEDTAGEART (INIT),
  Valutatage_Ultimo LOGICAL(1),
  Immer_Abfragen LOGICAL(1)
)
WITH INDEX (
  Code: Fuer_Kunde UNIQUE MOD SEG, Code UNIQUE MOD,
  Matchcode: Fuer_Kunde UNIQUE MOD SEG, Matchcode UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Zahlungsbedingung.Skontotage_1_Art = zbaTage;
SET DEFAULT Zahlungsbedingung.Skontotage_2_Art = zbaTage;
SET DEFAULT Zahlungsbedingung.Nettotage_Art = zbaTage;
SET DEFAULT Zahlungsbedingung.Valutatage_Art = zbaTage;

CREATE TABLE Versandart USING 'Versand' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(50) (INIT),
  Fuer_Kunde LOGICAL(1),
  Geloescht LOGICAL(1),
  Matchcode KCODE
)
WITH INDEX (
  Code: Fuer_Kunde UNIQUE MOD SEG, Code UNIQUE MOD,
  Matchcode UNIQUE MOD SEG, ID UNIQUE MOD,
  Bezeichnung: Fuer_Kunde UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Tour USING 'Tour' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Matchcode KCODE (INIT),
  Bezeichnung CHAR(30),
  Geloescht LOGICAL(1)
)
WITH INDEX (
  Tour: Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD,
  Matchcode UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Vertreter USING 'Vertretr' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Matchcode MATCHCODE,
  Name1 CHARACTER(35),
  Name2 CHARACTER(35),
  Name3 CHARACTER(35),
  Strasse CHARACTER(35),
  Nation_ID REFID,
  Nation_Code DENKCODE,
  Plz PLZNR,
  Ort CHARACTER(35),
  Telefon_1 TELEFON,
  Telefon_2 TELEFON,
  Fax FAX,
  E_Mail EMAIL,
  Provision CURRENCY,
  Bonusschwelle_1 CURRENCY,
  Ab_Datum_1 DATE,
  Zusatzprovision_1 CURRENCY,
  Bonusschwelle_2 CURRENCY,
  Ab_Datum_2 DATE,
  Zusatzprovision_2 CURRENCY,
  Bonusschwelle_3 CURRENCY,
  Ab_Datum_3 DATE,
  Zusatzprovision_3 CURRENCY,
  Geloescht LOGICAL(1),
  Info CHARACTER(100),
  Anlagedatum DATE,
  Benutzer_ID REFID
)
WITH INDEX (
  Code UNIQUE MOD,
  Matchcode: Matchcode UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Import USING 'Import' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Standard LOGICAL(1),
  Code CODE,
  Bezeichnung CHAR(50),
  Art IMPORTART,
  Dateiname CHAR(254),
  zuletzt_importiert DATE,
  Anzahl_Importe INTEGER(4)
)
WITH INDEX (
  Code: Standard UNIQUE MOD SEG, Code UNIQUE MOD,
  Bezeichnung: Standard UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Importdaten USING 'Impdat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Import_ID, Segment),
  Import_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(SMALL_BLOB_SIZE)
);

CREATE TABLE Import_Rueck USING 'Imprueck' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Datum DATE,
  Zeit TIME,
  Bezeichnung CHAR(50),
  Benutzer_ID REFID,
  Build INTEGER(2)
)
WITH INDEX (
  Zeit: Datum UNIQUE MOD SEG, Zeit UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Importaenderung USING 'Impaen' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Import_Rueck_ID REFID,
  PK CHAR(MAX_PK_SIZE),
  Tabelle_ID INTEGER(2),
  DB_Name CHAR(20)
)
WITH INDEX (
  Import_Rueck_ID UNIQUE MOD SEG, ID UNIQUE MOD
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
  Aktuell: SBenutzer_ID UNIQUE MOD ANYNULL SEG, Art UNIQUE MOD ANYNULL(0) SEG, Herkunft UNIQUE MOD ANYNULL(0) SEG, Aktuell UNIQUE MOD ANYNULL(0),
  Herkunft: Art UNIQUE MOD SEG, Herkunft UNIQUE MOD SEG, Name UNIQUE MOD SEG, SBenutzer_ID UNIQUE MOD
);

CREATE TABLE BFilterdaten USING 'BFiltdat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(BFilter_ID, Segment),
  BFilter_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(TINY_BLOB_SIZE)
);

CREATE TABLE Ausgabemedium USING 'AusgMedi' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(50)
)
WITH INDEX (
  Code UNIQUE MOD
);

CREATE TABLE Ausgabe USING 'Ausgabe' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Bezeichnung CHAR(100),
  Listen_ID LISTENID (NOT NULL),
  Ausgabemedium_ID REFID,
  Ausgabemedium_Code DENCODE,
  Adresse_ID REFID,
  Ansprechpartner_ID REFID,
  Formular_ID REFID,
  Formulardrucker DRUCKER,
  Druckmedium DRUCKMEDIUM (INIT),
  Schacht_Erste_Seite SCHACHT (INIT),
  Schacht_Folgeseite SCHACHT (INIT),
  SMTP LOGICAL(1),
  SMTP_SenderEMail EMAIL,
  SMTP_SenderName CHAR(100),
  SMTP_BCC CHAR(100),
  DruckDateiFormat DRUCKDATEIFORMAT,
  Dateiname CHAR(254),
  Kommandozeile CHAR(254),
  EinzelnAusgeben LOGICAL(1),
  AnsprechpartnerAktiv LOGICAL(1),
  BriefkopfDrucken TRISTATE,
  NichtGemahnteDrucken TRISTATE,
  ZahlscheinDrucken TRISTATE,
  Vorschlag LOGICAL(1),
  ArchivBelegeDrucken TRISTATE,
  BrieffussDrucken TRISTATE,
  PDF_Verschluesseln TRISTATE (INIT),
  Formular_Formel NOTE(2*1024)
)
WITH INDEX (
  Adresse_Ausgabemedium: Adresse_ID UNIQUE MOD SEG, Ansprechpartner_ID UNIQUE MOD SEG, Listen_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Liste_Ausgabemedium: Listen_ID UNIQUE MOD SEG, Ausgabemedium_Code UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Ausgabe.Druckmedium = dmDrucker;
SET DEFAULT Ausgabe.DruckDateiFormat = dfPDF;
SET DEFAULT Ausgabe.PDF_Verschluesseln = tsGrayed;

CREATE TABLE Aufgabe USING 'Aufgabe' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Datenbankname CHAR(20),
  Tabellenname CHAR(20),
  Primarykey CHAR(32),
  Code CHAR(4),
  Benutzer_ID REFID,
  Prioritaet AUFGABEPRIORITAET,
  Faelligkeit DATE,
  Betreff CHAR(200),
  Status AUFGABENSTATUS,
  Erledigt LOGICAL(1) (NO WRITE),
  Text NOTE(4*1024)
)
WITH INDEX (
  BenutzerFaelligkeit: Benutzer_ID UNIQUE MOD SEG, Erledigt UNIQUE MOD SEG, Faelligkeit UNIQUE MOD SEG, ID UNIQUE MOD,
  BenutzerPrioritaet: Benutzer_ID UNIQUE MOD SEG, Erledigt UNIQUE MOD SEG, Prioritaet UNIQUE MOD SEG, ID UNIQUE MOD,
  DatensatzBenutzer: Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Primarykey UNIQUE MOD SEG, Code UNIQUE MOD SEG, Benutzer_ID UNIQUE MOD,
  Faelligkeit: Erledigt UNIQUE MOD SEG, Faelligkeit UNIQUE MOD SEG, Benutzer_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Prioritaet: Erledigt UNIQUE MOD SEG, Prioritaet UNIQUE MOD SEG, Benutzer_ID UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Aufgabe_Kommentar USING 'AufgKomm' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Aufgabe_ID),
  Aufgabe_ID REFID,
  Kommentar NOTE(4*1024)
);

CREATE TABLE Validierung_Aktion USING 'ValAkt' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Tabellenvalid_ID REFID,
  Aktionsart AKTIONSART,
  ExternesProgramm CHAR(200),
  ProgrammParameter CHAR(200),
  OEMName CHAR(200),
  OEMParameter CHAR(200),
  Empfaenger CHAR(200),
  Betreff CHAR(200),
  Code CODE,
  InitialisierungsTab CHAR(20),
  InitialisierungsFeld CHAR(250),
  InitialisierungsDB CHAR(20),
  InitIndexNo Integer(1) (INIT),
  Inhalt NOTE(SMALL_BLOB_SIZE)
)
WITH INDEX (
  Aktionsart: Tabellenvalid_ID UNIQUE MOD SEG, Aktionsart UNIQUE MOD SEG, ID UNIQUE MOD,
  Tabellenvalidierung: Tabellenvalid_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Code: Tabellenvalid_ID UNIQUE MOD SEG, Code UNIQUE MOD,
  AktionsartCode: Tabellenvalid_ID UNIQUE MOD SEG, Aktionsart UNIQUE MOD SEG, Code UNIQUE MOD
);
SET DEFAULT Validierung_Aktion.InitIndexNo = -1;

CREATE TABLE Validierung_Aufgabe USING 'ValAufg' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Tabellenvalid_ID REFID,
  Benutzer_ID REFID,
  ValidierterBenutzer CHAR(200),
  Prioritaet AUFGABEPRIORITAET,
  Faelligkeit CHAR(200),
  Text NOTE(SMALL_BLOB_SIZE)
)
WITH INDEX (
  Benutzer: Tabellenvalid_ID UNIQUE MOD SEG, Benutzer_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Prioritaeten: Tabellenvalid_ID UNIQUE MOD SEG, Prioritaet UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Validierung_Aufgabe.Prioritaet = apNormal;

CREATE TABLE Validierung_Text USING 'ValText' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Tabellenvalid_ID),
  Tabellenvalid_ID REFID,
  Vorb_Text NOTE(SMALL_BLOB_SIZE)
);

CREATE TABLE Validierung_InitPar USING 'ValInitPar' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Validierung_AktionID REFID,
  Reihenfolge INTEGER(1),
  Index_Parameter NOTE(SMALL_BLOB_SIZE)
)
WITH INDEX (
  Reihenfolge: Validierung_AktionID UNIQUE MOD SEG, Reihenfolge UNIQUE MOD
);

CREATE TABLE Validierung_InitWert USING 'ValInitW' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Validierung_AktionID),
  Validierung_AktionID REFID,
  InitialisierungsWert NOTE(SMALL_BLOB_SIZE)
);

CREATE TABLE VZOptionen USING 'VZOption' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(40),
  Beschreibung CHAR(200),
  Formel_ID REFID,
  OP_Formel_ID REFID,
  KuerzereOption_ID REFID,
  OP_Trenner CHAR(10),
  VZBevorzugen LOGICAL(1),
  mitEigeneKtonr LOGICAL(1),
  mitSkontotext LOGICAL(1)
)
WITH INDEX (
  Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE VZFormelDaten USING 'VZFrmDat' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Text LVAR(4096)
);

CREATE TABLE Textkopf USING 'Text' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Ref_Info CHAR(50)
);

CREATE TABLE Textsegment USING 'TextSeg' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Textkopf_ID, Segment),
  Textkopf_ID REFID,
  Segment INTEGER(2),
  Daten NOTE(RTF_TEXT_SIZE) (SFX BINARY)
);

CREATE TABLE FremdsprachenVarText USING 'FrtextV' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(FSText_ID, Segment),
  FSText_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(1024)
);

CREATE TABLE Kontaktart USING 'kontart' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KCODE (INIT),
  Bezeichnung CHAR(50)
)
WITH INDEX (
  Code UNIQUE MOD
);

CREATE TABLE KoreZusatzfeld3 USING 'KoreZus3' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KORECODE,
  Bezeichnung CHAR(40) (INIT)
)
WITH INDEX (
  Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE KoreZusatzfeld4 USING 'KoreZus4' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KORECODE,
  Bezeichnung CHAR(40) (INIT)
)
WITH INDEX (
  Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

SET RANGE Lieferant.Preisliste = 1 ~ 3;
SET ENUMERATION Mandanteinstellungen.Einstellung =
  seInland : Inland, seAnzeige : Anzeige, seVorbild : Vorbild, seVOZILaufnummern : VOZILaufnummern,
  seVOZIFibuEinstellungen : VOZIFibuEinstellungen, seVOZISystemeinstellung : VOZISystemeinstellung,
  seReserviert6 : Reserviert6, seReserviert7 : Reserviert7,
  seFIBUSkontoEinst : FIBUSkontoEinst, seFIBUDivEinst : FIBUDivEinst, seVOZIDivEinst : VOZIDivEinst,
  seVOZISystemeinstellung_2 : VOZISystemeinstellung_2, seFIBUDivEinst2 : FIBUDivEinst2, seFIBUDivEinst3 : FIBUDivEinst3,
  seVOZISystemeinstellung_3 : VOZISystemeinstellung_3, seVOZISystemeinstellung_4 : VOZISystemeinstellung_4;
