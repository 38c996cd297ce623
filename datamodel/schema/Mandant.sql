-- Client database "Mandant"
DEFINE DataDir = 'Mandant';
DEFINE DataOwnerName = '8406';
-- the document-archive relations are shared with other programs: no owner name
DEFINE ExternalOwnerName = '';
DEFINE MajorProductVersion = 1;
DEFINE MinorProductVersion = 0;
DEFINE DataModelVersion = 0;
DEFINE VersionExt = '.' + FormatZahl('000', MajorProductVersion * 100 + MinorProductVersion * 10 + DataModelVersion);

CREATE DICTIONARY USING DataDir WITH REPLACE;

INCLUDE 'Global.sql';
INCLUDE 'GlobalFibu.sql';
INCLUDE 'Mshared.sql';

SET DOMAIN TYPE MONAT = INTEGER(2) : 'TMonatMK = word';
SET DOMAIN RANGE MONAT = 1 ~ 12;
SET DOMAIN TYPE JAHR = INTEGER(2) : 'TJahrMK = word';
SET DOMAIN RANGE JAHR = 1900 ~ 2100;
SET DOMAIN TYPE KOART = CHAR(12) : 'TKoart';
SET DOMAIN TYPE DENKOART = KOART : 'TDenKoart';
SET DOMAIN FLAGS DENKOART = NO WRITE;
SET DOMAIN FLAGS KOART = NOT NULL;
SET DOMAIN TYPE KONZKOARTCODE = CHAR(14) : 'TKonzKoart';
SET DOMAIN TYPE DENKONZKOARTCODE = KONZKOARTCODE : 'TDenKonzKoart';
SET DOMAIN FLAGS DENKONZKOARTCODE = NO WRITE;
SET DOMAIN FLAGS KONZKOARTCODE = NOT NULL;
SET DOMAIN TYPE KST = CHAR(12) : 'TKst';
SET DOMAIN TYPE DENKST = KST : 'TDenKst';
SET DOMAIN FLAGS DENKST = NO WRITE;
SET DOMAIN FLAGS KST = NOT NULL;
SET DOMAIN TYPE KTR = CHAR(12) : 'TKtr';
SET DOMAIN TYPE DENKTR = KTR : 'TDenKtr';
SET DOMAIN FLAGS DENKTR = NO WRITE;
SET DOMAIN FLAGS KTR = NOT NULL;
SET DOMAIN TYPE KONZKTONR = CHAR(14) : 'TKonzKtonr';
SET DOMAIN TYPE DENKONZKTONR = KONZKTONR : 'TDenKonzKtonr';
SET DOMAIN FLAGS DENKONZKTONR = NO WRITE;
SET DOMAIN FLAGS KONZKTONR = NOT NULL;
SET DOMAIN TYPE SNUMMER = CHAR(50) : 'TSNummer';
SET DOMAIN TYPE FORMATDEL = CHAR(1) : 'TFormatDel';
SET DOMAIN DEFAULT FORMATDEL = '.';
SET DOMAIN TYPE TEXTSIZE = INTEGER(1) : 'TTextSize';
SET DOMAIN DEFAULT TEXTSIZE = -1;
SET DOMAIN TYPE TEXTEINRUECKUNG = INTEGER(4) : 'TTextEinrueckung';
SET DOMAIN DEFAULT TEXTEINRUECKUNG = -1;

SET DOMAIN TYPE GLIEDERKOPFART = ENUMID : 'TGliederkopfart';
SET DOMAIN NULL GLIEDERKOPFART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 100 GLIEDERKOPFART =
  gkBilanz : 'Bilanzen' : 'B',
  gkGuV : 'GuV' : 'G',
  gkKoart : 'Kostenarten' : 'K',
  gkSuKst : 'Summenkostenstellen' : 'S',
  gkSuKtr : 'Summenkostenträger' : 'T',
  gkKennzahlen : 'Sachkonto Kennzahlen' : 'Z';

SET DOMAIN TYPE KOARTVERW = ENUMID : 'TKoartverw';
SET DOMAIN NULL KOARTVERW = -1;
SET DOMAIN ENUMID FIBUEIDBase + 300 KOARTVERW =
  kvStamm : 'laut Koartstamm' : 'S',
  kvFix : 'Fixkosten' : 'F',
  kvVariabel : 'Variable Kosten' : 'V';

SET DOMAIN TYPE KOREBUCHART = ENUMID : 'TKorebuchart';
SET DOMAIN NULL KOREBUCHART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 350 KOREBUCHART =
  kbBuchhaltung : 'Fibu-Kore' : 'B',
  kbHaendisch : 'kalk. Kore' : 'H',
  kbWaelzen : 'Wälzen' : 'W',
  kbUmlegen : 'Umlegen' : 'U';

SET DOMAIN TYPE DRUCKSUMME = ENUMID : 'TDrucksumme';
SET DOMAIN NULL DRUCKSUMME = -1;
SET DOMAIN ENUMID FIBUEIDBase + 600 DRUCKSUMME =
  dsKeine : 'nicht summieren' : 'N',
  dsTag : 'Tagessummen' : 'T',
  dsMonat : 'Monatssummen' : 'M';

SET DOMAIN TYPE BUCHTYP = ENUMID : 'TBuchtyp';
SET DOMAIN NULL BUCHTYP = -1;
SET DOMAIN ENUMID FIBUEIDBase + 700 BUCHTYP =
  btHaupt : 'Hauptbuchung' : 'H',
  btSteuer : 'Steuerbuchung' : 'S',
  btPersonen : 'Perssambuchung' : 'P';

SET DOMAIN TYPE JOURNALART = ENUMID : 'TJournalart';
SET DOMAIN NULL JOURNALART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 900 JOURNALART =
  jaFibu : 'FIBU-Journal' : 'F',
  jaOP : 'OP-Journal' : 'O',
  jaKore : 'KORE-Journal' : 'K';

SET DOMAIN TYPE BETRAGEINGABE = ENUMID : 'TBetrageingabe';
SET DOMAIN NULL BETRAGEINGABE = -1;
SET DOMAIN ENUMID FIBUEIDBase + 1000 BETRAGEINGABE =
  eaNull : 'unbestimmt' : 'U',
  eaBrutto : 'Brutto' : 'B',
  eaNetto : 'Netto' : 'N';

SET DOMAIN TYPE BUCHVORGANG = ENUMID : 'TBuchvorgang';
SET DOMAIN NULL BUCHVORGANG = -1;
SET DOMAIN ENUMID FIBUEIDBase + 1200 BUCHVORGANG =
  bvOhneZahlung : 'OP' : 'O',
  bvZahlung : 'Zahlung' : 'Z',
  bvSkonto : 'Skonto' : 'S',
  bvKursdifferenz : 'Kursdifferenz' : 'K',
  bvUeberzahlung : 'Überzahlung' : 'U',
  bvSonderZahlung : 'Sonderzahlung' : 'R';

SET DOMAIN TYPE KOREKONTO = ENUMID : 'TKoreKonto';
SET DOMAIN NULL KOREKONTO = -1;
SET DOMAIN ENUMID FIBUEIDBase + 1300 KOREKONTO =
  kkOhne : 'Ohne Kore' : 'O',
  kkKostenstellen : 'Kostenstellen' : 'K',
  kkKostentraeger : 'Kostenträger' : 'T',
  kkKstUndKtr : 'Kst und Ktr' : 'B';

SET DOMAIN TYPE AUFTEILUNG = ENUMID : 'TAufteilung';
SET DOMAIN NULL AUFTEILUNG = -1;
SET DOMAIN ENUMID FIBUEIDBase + 1400 AUFTEILUNG =
  atProzent : 'Prozent' : 'P',
  atFaktor : 'Faktor' : 'F',
  atBetrag : 'Betrag' : 'B',
  atBetragProzent : 'Betrag + Prozent' : 'BP',
  atBetragFaktor : 'Betrag + Faktor' : 'BF';

SET DOMAIN TYPE BELEGTYP = ENUMID : 'TBelegtyp';
SET DOMAIN NULL BELEGTYP = -1;
SET DOMAIN ENUMID FIBUEIDBase + 1500 BELEGTYP =
  btStandard : 'Standardbuchung' : 'S',
  btBank : 'Bankbuchung' : 'B',
  btKassa : 'Kassabuchung' : 'K';

SET DOMAIN TYPE BETRAGSTYP = ENUMID : 'TBetragstyp';
SET DOMAIN NULL BETRAGSTYP = -1;
SET DOMAIN ENUMID FIBUEIDBase + 1600 BETRAGSTYP =
  btBrutto : 'Brutto' : 'B',
  btMwst : 'Mwst' : 'M',
  btNetto : 'Netto' : 'N';

SET DOMAIN TYPE ZAHLUNGSTATUS = ENUMID : 'TZahlungstatus';
SET DOMAIN NULL ZAHLUNGSTATUS = -1;
SET DOMAIN ENUMID FIBUEIDBase + 1700 ZAHLUNGSTATUS =
  zsVorschlag : 'Vorschlag' : 'V',
  zsCanUndo : 'Zurücksetzen möglich' : 'U',
  zsErledigt : 'Erledigt' : 'E',
  zsGedruckt : 'Gedruckt' : 'D',
  zsMahnungErledigt : 'Gedruckt' : 'M',
  zsGebucht : 'Gebucht' : 'G',
  zsBearbeitung : 'in Bearbeitung' : 'I',
  zsInaktiv : 'Inaktiv' : 'X';

SET DOMAIN TYPE OPBEARBEITUNG = ENUMID : 'TOPBearbeitung';
SET DOMAIN NULL OPBEARBEITUNG = -1;
SET DOMAIN ENUMID FIBUEIDBase + 1800 OPBEARBEITUNG =
  opBildung : 'Neu' : 'N',
  opErweiterung : 'Zusammenfassen' : 'O',
  opAusgleich : 'Zahlungsausgleich' : 'Z';

SET DOMAIN TYPE ZVMODUS = ENUMID : 'TZVModus';
SET DOMAIN NULL ZVMODUS = -1;
SET DOMAIN ENUMID FIBUEIDBase + 2000 ZVMODUS =
  zvZahlung : 'Zahlung' : 'Z',
  zvEinziehung : 'Einzieher' : 'E',
  zvMahnung : 'Mahnung' : 'M';

SET DOMAIN TYPE TAETIGKEIT = ENUMID : 'TTaetigkeit';
SET DOMAIN NULL TAETIGKEIT = -1;
SET DOMAIN ENUMID FIBUEIDBase + 2100 TAETIGKEIT =
  taZahlung : 'Zahlung' : 'Z',
  taEinziehung : 'Einzieher' : 'E',
  taMahnung : 'Mahnung' : 'M',
  taBilanz : 'Bilanzen' : 'B',
  taGuV : 'GuV' : 'G',
  taKoart : 'Kostenarten' : 'K',
  taSuKst : 'Summenkostenstellen' : 'S',
  taSuKtr : 'Summenkostenträger' : 'T',
  taBuchen : 'Buchungen in Bearbeitung' : 'BU',
  taBuchenDruck : 'Journalausdruck' : 'BD',
  taActiveUser : 'Active-User' : 'AU',
  taAfterTransaction : 'Aftertransaction Job' : 'AT',
  taKennzahlen : 'Sachkonto - Kennzahlen' : 'A',
  taAfaEingabe : 'Afa-Stammdaten-Ändern' : 'AFA',
  taQuestion : 'Question' : 'QU';

SET DOMAIN TYPE BETRAGEINGABEART = ENUMID : 'TBetrageingabeart';
SET DOMAIN NULL BETRAGEINGABEART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 2200 BETRAGEINGABEART =
  beBetrag : 'Betrag' : 'B',
  beProzent : 'Prozent' : 'P',
  beFaktor : 'Faktor' : 'F',
  beSaldo : 'Saldo' : 'S',
  beBudget : 'Budget' : 'U',
  beMenge : 'Menge' : 'M',
  beVorlage : 'Vorlage' : 'V';

SET DOMAIN TYPE MAHNTEXTART = ENUMID : 'TMahntextArt';
SET DOMAIN NULL MAHNTEXTART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 2300 MAHNTEXTART =
  maKopf : 'Kopf' : 'K',
  maFuss : 'Fuß' : 'F',
  maEMailBetreff : 'E-Mail Betr.' : 'B',
  maEMailPDF : 'E-Mail PDF' : 'P',
  maEMailHTML : 'E-Mail HTML' : 'H';

SET DOMAIN TYPE DURCHFDERUEBERW = ENUMID : 'TDurchfDerUeberw';
SET DOMAIN NULL DURCHFDERUEBERW = -1;
SET DOMAIN ENUMID FIBUEIDBase + 2500 DURCHFDERUEBERW =
  dfStandard : 'normal/Standard' : '10',
  dfScheck : 'Scheck Sendung' : '20',
  dfEuZahlung : 'EU-Zahlung' : '30';

SET DOMAIN TYPE SCHECKSENDUNG = ENUMID : 'TSchecksendung';
SET DOMAIN NULL SCHECKSENDUNG = -1;
SET DOMAIN ENUMID FIBUEIDBase + 2600 SCHECKSENDUNG =
  ssEingeschrieben : 'Eingeschrieben' : 'E',
  ssExpress : 'Express' : 'X';

SET DOMAIN TYPE ZAHLUNGSTITEL = ENUMID : 'TDZahlungstitel';
SET DOMAIN NULL ZAHLUNGSTITEL = -1;
SET DOMAIN ENUMID FIBUEIDBase + 2700 ZAHLUNGSTITEL =
  ztOhne : 'Ohne' : '0',
  ztImportTransit : 'Import/Transitankauf' : '1',
  ztReiseverkehr : 'Reiseverkehr' : 'R',
  ztEigenKtoUebertr : 'Eigen-Kontoübertrag' : '2',
  ztSonstiges : 'Sonstiger Zahlungsgrund' : '3';

SET DOMAIN TYPE BANKGESCHAEFTKZ = ENUMID : 'TBankgeschaeftKz';
SET DOMAIN NULL BANKGESCHAEFTKZ = -1;
SET DOMAIN ENUMID FIBUEIDBase + 2800 BANKGESCHAEFTKZ =
  bkOhne : 'Ohne' : 'O',
  bkTerminschluss : 'Terminschluß' : 'T',
  bkKassageschaeft : 'Kassageschäft' : 'K',
  bkVorlage : 'Vorlage' : 'V';

SET DOMAIN TYPE ZV_ZAHLART = ENUMID : 'TZV_Zahlart';
SET DOMAIN NULL ZV_ZAHLART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 2900 ZV_ZAHLART =
  zzOhne : 'Ohne Zahlungsverkehr' : 'O',
  zzBankeinzug : 'Bankeinzug' : 'E',
  zzPosteinzug : 'Posteinzug' : 'P',
  zzInlandUeberw : 'Inlandsüberweisung' : 'I',
  zzInlandScheck : 'Inlandsscheck' : 'S',
  zzAuslandueb : 'Auslandsüberweisung' : 'A',
  zzAuslandscheck : 'Auslandsscheck' : 'C',
  zzSEPAUeberw : 'SEPA Überweisung' : 'CT',
  zzSEPAEinzug : 'SEPA Einzug' : 'DD',
  zzSEPAUeberw2 : 'SEPA Überweisung 2' : 'CT2',
  zzSEPAEinzug2 : 'SEPA Einzug 2' : 'DD2';

SET DOMAIN TYPE KOARTTYP2 = ENUMID : 'TKoarttyp2';
SET DOMAIN NULL KOARTTYP2 = -1;
SET DOMAIN ENUMID FIBUEIDBase + 3300 KOARTTYP2 =
  ka2Fix : 'Fixkosten' : 'F',
  ka2Variabel : 'Variable Kosten' : 'V',
  ka2Beides : 'Fixe und Variable Kosten' : 'B';

SET DOMAIN TYPE GLIEDERUNGSNUMFORMAT = ENUMID : 'TGliederungsNumFormat';
SET DOMAIN NULL GLIEDERUNGSNUMFORMAT = -1;
SET DOMAIN ENUMID FIBUEIDBase + 3400 GLIEDERUNGSNUMFORMAT =
  gfNumerisch : '1,2,3,4,...' : 'N',
  gfAlfa_K : 'a,b,c,d,...' : 'A',
  gfAlfa_G : 'A,B,C,D,...' : 'G',
  gfRoemisch : 'I,II,III,IV,...' : 'R',
  gfKeine : 'Keine' : 'K';
SET DOMAIN DEFAULT GLIEDERUNGSNUMFORMAT = gfKeine;

SET DOMAIN TYPE GETRAENKEART = ENUMID : 'TGetraenkeart';
SET DOMAIN NULL GETRAENKEART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 4100 GETRAENKEART =
  gaLimo : 'Limo' : 'L',
  gaWarmgetraenke : 'Warmgertänke' : 'W',
  gaFruehstGetraenke : 'Frühstücks Getränke' : 'F',
  gaAlkohGetraenke : 'alkoholische Getränke' : 'A',
  gaEis : 'Eis' : 'E';

SET DOMAIN TYPE SORTIERTNACH = ENUMID : 'TSortiertNach';
SET DOMAIN NULL SORTIERTNACH = -1;
SET DOMAIN ENUMID FIBUEIDBase + 4200 SORTIERTNACH =
  snKtonr : 'Kontonummer' : 'K',
  snMatchcode : 'Matchcode' : 'M',
  snPlzOrt : 'Nation Plz Ort' : 'P';

SET DOMAIN TYPE BUDGETAUFTEILUNG = ENUMID : 'TBudgetaufteilung';
SET DOMAIN NULL BUDGETAUFTEILUNG = -1;
SET DOMAIN ENUMID FIBUEIDBase + 4300 BUDGETAUFTEILUNG =
  baHaendisch : 'Händisch' : 'H',
  baZwoelftel : 'Zwölftel' : 'Z',
  baVorjahr : 'Vorjahr' : 'V';

SET DOMAIN TYPE OPHEADERART = ENUMID : 'TOPHeaderArt';
SET DOMAIN NULL OPHEADERART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 4400 OPHEADERART =
  opRechnung : 'Rechnung' : 'R',
  opZahlung : 'Zahlung' : 'Z',
  opGutschrift : 'Gutschrift' : 'G';

SET DOMAIN TYPE KOREEINGABEART = ENUMID : 'TKoreeingabeart';
SET DOMAIN NULL KOREEINGABEART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 4600 KOREEINGABEART =
  sbAufteilung : 'Aufteilung immer anzeigen' : 'A',
  sbEineZeile : 'Eine Kostenrechungszeile' : 'E',
  sbOhneEingabe : 'Keine Kostenrechungseingabe' : 'K';

SET DOMAIN TYPE GLIEDERSCHLART = ENUMID : 'TGliederschlArt';
SET DOMAIN NULL GLIEDERSCHLART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 4700 GLIEDERSCHLART =
  gsNormal : 'Normal' : 'NO',
  gsNegativ : 'Negativer Wert' : 'NE',
  gsPositiv : 'Positiver Wert' : 'PO';

SET DOMAIN TYPE ERWGLIEDERUNGART = INT(1) : 'TErweiterteGliederungArt';
SET DOMAIN ENUMERATION ERWGLIEDERUNGART =
  egaRoot : 'Root Objekt',
  egaSumme : 'Summe',
  egaText : 'Text',
  egaSpaltendef : 'Spaltendefinition',
  egaKonto : 'Konto',
  egaKore : 'Kore',
  egaGliederung : 'Gliederung',
  egaLeer : 'Leer',
  egaInclude : 'Include';

SET DOMAIN TYPE BELEGARCHIVMODUS = ENUMID : 'TBelegarchivModus';
SET DOMAIN NULL BELEGARCHIVMODUS = -1;
SET DOMAIN ENUMID FIBUEIDBase + 5000 BELEGARCHIVMODUS =
  bamOhne : 'keine Belegzuordnung notwendig' : 'O',
  bamMit : 'Belegzuordnung notwendig' : 'M',
  bamR1 : 'Reserve 1' : '1',
  bamR2 : 'Reserve 2' : '2',
  bamR3 : 'Reserve 3' : '3';

SET DOMAIN TYPE AFAART = ENUMID : 'TAfAArt';
SET DOMAIN NULL AFAART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 5100 AFAART =
  aaNormal : 'Normal' : 'N',
  aaGWG : 'GWG' : 'G',
  aaWertpapier : 'Wertpapier' : 'W',
  aaGrundstueck : 'Grundstueck' : 'S';

SET DOMAIN TYPE BELEGARCHIVIMPMOD = ENUMID : 'TBelegarchivImportModus';
SET DOMAIN NULL BELEGARCHIVIMPMOD = -1;
SET DOMAIN ENUMID FIBUEIDBase + 5200 BELEGARCHIVIMPMOD =
  baimKeine : 'Keinen Beleg zuordnen' : 'K',
  baimBaBn : 'EUID = Belegart + Belegnummer' : 'S',
  baimBnEUID : 'EUID = BA + BN; BN = OPNr' : 'E';

SET DOMAIN TYPE BELEGARTVORZEICHEN = ENUMID : 'TBelegartVorzeichen';
SET DOMAIN NULL BELEGARTVORZEICHEN = -1;
SET DOMAIN ENUMID FIBUEIDBase + 5300 BELEGARTVORZEICHEN =
  bvBeide : 'Positiv oder Negativ' : 'B',
  bvPositive : 'nur Positiv' : 'P',
  bvNegative : 'nur Negativ' : 'N';

SET DOMAIN TYPE BASISBILDUNGSTYP = ENUMID : 'TBasisBildungsTyp';
SET DOMAIN NULL BASISBILDUNGSTYP = -1;
SET DOMAIN ENUMID FIBUEIDBase + 5400 BASISBILDUNGSTYP =
  bbStandard : 'Standart' : 'S',
  bbBasen : 'Basen' : 'B',
  bbSumme : 'Summen' : 'A';

SET DOMAIN TYPE EAGLIEDERUNGART = ENUMID : 'TEAGliederungArt';
SET DOMAIN NULL EAGLIEDERUNGART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 6000 EAGLIEDERUNGART =
  gtBasis : 'Basisgliederung' : '1',
  gtKennzahlen : 'Kennzahlen' : 'Z',
  gtGuV : 'G.u.V.' : 'G',
  gtBilanz : 'Bilanz' : 'B',
  gtFormeln : 'Formeln' : 'F',
  gtAuswertung : 'Formularlayout' : 'A',
  gtKoartBasis : 'Kostenarten Basisgliederung' : 'K',
  gtKoart : 'Kostenarten' : 'KA',
  gtSuKst : 'Summenkostenstellen' : 'KS',
  gtSuKtr : 'Summenkostenträger' : 'KT',
  gtSuPrf : 'Summenprofitcenter' : 'PS',
  gtSaGuV : 'Sachkontogliederung GuV' : 'SG',
  gtSaBilanz : 'Sachkontogliederung Bilanz' : 'SB';

SET DOMAIN TYPE EAGLDSUBALLOWED = ENUMID : 'TEAGliederungSubAllowed';
SET DOMAIN NULL EAGLDSUBALLOWED = -1;
SET DOMAIN ENUMID FIBUEIDBase + 6100 EAGLDSUBALLOWED =
  gaAlle : 'Alle' : 'X',
  gaAktiv : 'Aktiv' : 'A',
  gaPassiv : 'Passiv' : 'P',
  gaAufwand : 'Aufwand' : 'W',
  gaErtrag : 'Ertrag' : 'E';

SET DOMAIN TYPE EAFORMATGRUPPE = ENUMID : 'TEAFormatgruppe';
SET DOMAIN NULL EAFORMATGRUPPE = -1;
SET DOMAIN ENUMID FIBUEIDBase + 6200 EAFORMATGRUPPE =
  eafKeine : 'Keine' : 'K',
  eafSpalte : 'Spaltenformatierung' : 'S',
  eafReihe : 'Zeilenformatierung' : 'R';

SET DOMAIN TYPE EAFORMATMEDIUM = ENUMID : 'TEAFormatmedium';
SET DOMAIN NULL EAFORMATMEDIUM = -1;
SET DOMAIN ENUMID FIBUEIDBase + 6300 EAFORMATMEDIUM =
  eamBildschirm : 'Bildschirm' : 'B',
  eamDrucker : 'Drucker' : 'D',
  eamExport : 'Export' : 'E';

SET DOMAIN TYPE EAGLIEDERUNGEXTART = ENUMID : 'TEAGliederungExtArt';
SET DOMAIN NULL EAGLIEDERUNGEXTART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 6400 EAGLIEDERUNGEXTART =
  eaaFormel : 'Formel' : 'F',
  eaaKennzahlen : 'Kennzahlen' : 'X',
  eaaGuV : 'G.u.V.' : 'G',
  eaaBilanz : 'Bilanz' : 'B',
  eaaKonto : 'Konto' : 'S',
  eaaText : 'Text' : 'T',
  eaaBasis : 'Basisgliederung' : '1',
  eaaKoart : 'Kostenart' : 'SK',
  eaaKoartGld : 'Kostenartengliederung' : 'KA',
  eaaKoartBasis : 'Kostenarten Basisgliederung' : 'KB',
  eaaSuKst : 'Summenkostenstellen' : 'KS',
  eaaSuKtr : 'Summenkostenträger' : 'KT',
  eaaExtFormel : 'Formeln' : 'E',
  eaaSaGuV : 'Sachkontogliederung GuV' : 'SG',
  eaaSaBilanz : 'Sachkontogliederung Bilanz' : 'SB';

SET DOMAIN TYPE EAGLDSPALTEZEIT = ENUMID : 'TEAGliederungSpalteZeit';
SET DOMAIN NULL EAGLDSPALTEZEIT = -1;
SET DOMAIN ENUMID FIBUEIDBase + 6500 EAGLDSPALTEZEIT =
  easRelBisMonat : 'Relativ Bis-Monat' : 'R',
  easRelMonat1 : 'Relativ Jahresanfang' : 'A',
  easRelJaenner : 'Relativ Jänner' : 'K',
  easRelVonMonat : 'Relativ Von-Monat' : 'V';

SET DOMAIN TYPE EAGLDSPALTEUMNACH = ENUMID : 'TEAGldSpalteUmNachbuchungen';
SET DOMAIN NULL EAGLDSPALTEUMNACH = -1;
SET DOMAIN ENUMID FIBUEIDBase + 6600 EAGLDSPALTEUMNACH =
  eauMitUmNach : 'mit Um_Und_Nachbuchungen' : 'M',
  eauOhneUmNach : 'ohne Um_Und_Nachbuchungen' : 'O',
  eauNurUmNach : 'nur Um_Und_Nachbuchungen' : 'N';

SET DOMAIN TYPE FRISTIGKEIT = ENUMID : 'TFristigkeit';
SET DOMAIN NULL FRISTIGKEIT = -1;
SET DOMAIN ENUMID FIBUEIDBase + 6700 FRISTIGKEIT =
  frAlle : 'Stamm bzw. Alle' : 'A',
  frKurzfristig : 'Kurzfristig' : 'K',
  frMittelfristig : 'Mittelfristig' : 'M',
  frLangfristig : 'Langfristig' : 'L';

SET DOMAIN TYPE EXTDATENLEVELART = ENUMID : 'TExtDatenLevelArt';
SET DOMAIN NULL EXTDATENLEVELART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 6800 EXTDATENLEVELART =
  elaAlle : 'Alle' : 'A',
  elaKeine : 'Keine' : 'K',
  elaNachLevel : 'Level' : 'L',
  elaNachFormatLevel : 'Formatlevel' : 'F',
  elaNachLevelOhneDaten : 'Level ohne Daten' : 'LO',
  elaNachFLevelOhneDaten : 'Formatlevel ohne Daten' : 'FO',
  elaNurDaten : 'nur Daten' : 'D',
  elaBisExtSummen : 'bis Zuordnungen' : 'Z';

SET DOMAIN TYPE EAFORMATFUER = ENUMID : 'TEAFormatFuer';
SET DOMAIN NULL EAFORMATFUER = -1;
SET DOMAIN ENUMID FIBUEIDBase + 6900 EAFORMATFUER =
  effAllgemein : 'Allgemein' : 'A',
  effUeberschrift : 'Ueberschrift' : 'U',
  effSumme : 'Summe' : 'S',
  effDaten : 'Daten' : 'D';

SET DOMAIN TYPE EAFORMATFUER2 = ENUMID : 'TEAFormatFuer2';
SET DOMAIN NULL EAFORMATFUER2 = -1;
SET DOMAIN ENUMID FIBUEIDBase + 7000 EAFORMATFUER2 =
  ef2Allgemein : 'Allgemein' : 'A',
  ef2Bezeichnung : 'Bezeichnung' : 'B',
  ef2Werte : 'Werte' : 'W';

SET DOMAIN TYPE EAGLDSPALTEMITKSTKTR = ENUMID : 'TEAGldSpalteMitKstKtr';
SET DOMAIN NULL EAGLDSPALTEMITKSTKTR = -1;
SET DOMAIN ENUMID FIBUEIDBase + 7100 EAGLDSPALTEMITKSTKTR =
  eskSachkonto : 'Sachkonto' : 'S',
  eskKst : 'Kst' : 'KS',
  eskKtr : 'Ktr' : 'KT',
  eskKoart : 'Koart' : 'KA',
  eskAusZeile : 'aus Zeile' : 'Z';

SET DOMAIN TYPE GELDSTYP = ENUMID : 'TGeloeschterDatensatzTyp';
SET DOMAIN NULL GELDSTYP = -1;
SET DOMAIN ENUMID FIBUEIDBase + 7200 GELDSTYP =
  gdtOP_Header : 'OP Header' : 'A';

SET DOMAIN TYPE FAELLIGKEITSART = ENUMID : 'TFaelligkeitsart';
SET DOMAIN NULL FAELLIGKEITSART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 7300 FAELLIGKEITSART =
  faNetto : 'Netto' : '0',
  faSkonto1 : 'Skonto 1' : '1',
  faSkonto2 : 'Skonto 2' : '2';

SET DOMAIN TYPE EAGLDDATENEINSCHR = ENUMID : 'TEAGliederungDatenEinschraenkung';
SET DOMAIN NULL EAGLDDATENEINSCHR = -1;
SET DOMAIN ENUMID FIBUEIDBase + 7400 EAGLDDATENEINSCHR =
  gdKoreUndFibu : 'Kore und Fibu' : 'B',
  gdKore : 'Kore' : 'K',
  gdFibu : 'Fibu' : 'F';

SET DOMAIN TYPE EAGLDSPEZIALSPALTE = ENUMID : 'TEAGliederungSpezialSpalte';
SET DOMAIN NULL EAGLDSPEZIALSPALTE = -1;
SET DOMAIN ENUMID FIBUEIDBase + 7500 EAGLDSPEZIALSPALTE =
  essWerte : 'Werte' : 'W',
  essBezeichnung : 'Bezeichnung' : 'B',
  essFormel : 'Formel' : 'F',
  essFormelCalced : 'Formel Berechnet' : 'C',
  essInfo : 'Info' : 'I';

SET DOMAIN TYPE SKONTOAUFSAMMELKART = ENUMID : 'TSkontoAufSammelkArt';
SET DOMAIN NULL SKONTOAUFSAMMELKART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 7600 SKONTOAUFSAMMELKART =
  sasBuchungsjahr : 'Buchungsjahr' : 'B',
  sasSammelkonto : 'Sammelkonto' : 'S',
  sasRechnung : 'Rechnung' : 'R';

SET DOMAIN TYPE KOREBUDGETAUFTEILUNG = ENUMID : 'TKoreBudgetaufteilung';
SET DOMAIN NULL KOREBUDGETAUFTEILUNG = -1;
SET DOMAIN ENUMID FIBUEIDBase + 7700 KOREBUDGETAUFTEILUNG =
  bakHaendisch : 'Händisch' : 'H',
  bakZwoelftel : 'Zwölftel' : 'Z',
  bakSaldo : 'Saldo' : 'S',
  bakVorjahrBudget : 'Vorjahr Budget' : 'VB',
  bakVorjahrSaldo : 'Vorjahr Saldo' : 'VS';

SET DOMAIN TYPE STEUERUNDEAART = ENUMID : 'TSteuerUndEAArt';
SET DOMAIN NULL STEUERUNDEAART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 7800 STEUERUNDEAART =
  seaNormal : 'Steuer und Erlös/Aufwand bei Rechnung' : 'N',
  seaBeiZahlung : 'Steuer und Erlös/Aufwand bei Zahlung' : 'Z',
  seaGemischt : 'Steuer bei Rechnung, Erl/Aufw bei Zahlung' : 'M';

SET DOMAIN TYPE BERECHTIGUNGSART = ENUMID : 'TBerechtigungsart';
SET DOMAIN NULL BERECHTIGUNGSART = -1;
SET DOMAIN ENUMID WAWIEIDBase + 7900 BERECHTIGUNGSART =
  braKeine : 'Keine' : 'K',
  braLesenVerweigern : 'Lesen Verweigern' : 'LV',
  braAendernVerweigern : 'Ändern Verweigern' : 'AV',
  braLesenZulassen : 'Lesen Zulassen' : 'LZ',
  braAendernZulassen : 'Ändern Zulassen' : 'AZ';

SET DOMAIN TYPE BESTIMMUNG = ENUMID : 'TBestimmung';
SET DOMAIN NULL BESTIMMUNG = -1;
SET DOMAIN ENUMID FIBUEIDBase + 10500 BESTIMMUNG =
  beInland : 'Inland' : 'I',
  beEU : 'EU' : 'E',
  beDrittland : 'Drittland' : 'D',
  beSonderfall : 'Sonderfall' : 'S';

SET DOMAIN TYPE OPBEWEGUNGLOGMODE = INT(1) : 'TOPBewegungLogMode';
SET DOMAIN ENUMERATION OPBEWEGUNGLOGMODE =
  oblRemove : 'Remove',
  oblInsert : 'Insert',
  oblUpdateRemove : 'UpdateRem',
  oblUpdateInsert : 'UpdateIns',
  oblInsertInit : 'Init Insert';

SET DOMAIN TYPE EINAUSART = ENUMID : 'TEinAusArt';
SET DOMAIN NULL EINAUSART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 10600 EINAUSART =
  eaUnbekannt : 'Unbekannt' : 'I',
  eaEinnahme : 'Einnahme' : 'E',
  eaAusgabe : 'Ausgabe' : 'A';

SET DOMAIN TYPE EINKOMMENSART = ENUMID : 'TEinkommensart';
SET DOMAIN NULL EINKOMMENSART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 10700 EINKOMMENSART =
  eaSelbststaendig : 'Einkünfte aus selbstständiger Arbeit' : 'S',
  eaLandForstwirtschaft : 'Einkünfte aus Land- und Forstwirtschaft' : 'L',
  eaGewerbebetrieb : 'Einkünfte aus Gewerbebetrieb' : 'G';

SET DOMAIN TYPE VERARBEITBAR = INT(1) : 'TVerarbeitbar';
SET DOMAIN ENUMERATION VERARBEITBAR =
  vbUndefiniert : 'Undef',
  vbJA : 'Ja',
  vbNein : 'Nein',
  vbJA_Gesperrt : 'Gesperrt';

SET DOMAIN TYPE FAKTURIERUNGART = ENUMID : 'TFakturierungArt';
SET DOMAIN NULL FAKTURIERUNGART = -1;
SET DOMAIN ENUMID FIBUEIDBase + 10800 FAKTURIERUNGART =
  faRechnung : 'Rechnung' : 'R',
  faVorlage : 'Vorlage' : 'V',
  faAngebot : 'Angebot' : 'A',
  faLieferschein : 'Lieferschein' : 'L',
  faAuftrag : 'Auftrag' : 'U',
  faKeine : 'Keine' : 'K';

SET DOMAIN TYPE UIDCHECKERGEBNIS = ENUMID : 'TUIDCheckErgebnis';
SET DOMAIN NULL UIDCHECKERGEBNIS = -1;
SET DOMAIN ENUMID FIBUEIDBase + 10900 UIDCHECKERGEBNIS =
  uceUnbekannt : 'Unbekannt' : 'U',
  uceGueltig : 'Gültig' : 'O',
  uceUngueltig : 'Ungültig' : 'X';

CREATE TABLE Belegart USING 'Belegart' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung KCODE,
  Buchen_mit_Rechnr LOGICAL(1),
  Sachkonto_ID REFID,
  KU_Umsatzrelevant LOGICAL(1),
  LI_Umsatzrelevant LOGICAL(1),
  Art BELEGTYP,
  OP_Bearbeitung OPBEARBEITUNG,
  Nur_Positiver_Betrag LOGICAL(1),
  Um_Und_Nachbuchungen LOGICAL(1),
  BelegnummerNumerisch LOGICAL(1),
  Getraenkesteuer LOGICAL(1),
  OPSofortFaellig LOGICAL(1),
  NichtSteuerbar LOGICAL(1),
  AkontoRechnung LOGICAL(1),
  Beschreibung CHAR(100),
  Soll_Kontoartfilter LOGICAL(1),
  Soll_Kontoart KONTOART,
  Haben_Kontoartfilter LOGICAL(1),
  Haben_Kontoart KONTOART,
  BelegarchivModus BELEGARCHIVMODUS,
  BelegarchBelegarten CHAR(100),
  BelegarchBelMultiUse LOGICAL(1),
  BelegarchImpModus BELEGARCHIVIMPMOD,
  BelegarchImpIgnErr LOGICAL(1),
  Vorzeichen BELEGARTVORZEICHEN,
  BIL_Profitcenter_ID REFID,
  BIL_Kostenstelle_ID REFID,
  BIL_Kostenart_ID REFID,
  BIL_Kostentraeger_ID REFID,
  BIL_OeNB_Leistart_ID REFID,
  Geloescht LOGICAL(1),
  Workflow LOGICAL(1),
  BelArchBarcodeBelArt CHAR(5),
  BelArchVertraulich LOGICAL(1),
  SteuerUndEA STEUERUNDEAART,
  LetzteBelegnummer CHAR(20),
  LetzteVorlageNr CHAR(20),
  Mit_Warengruppe LOGICAL(1),
  SimpleMode LOGICAL(1),
  AutoBelegnummer LOGICAL(1),
  FakturierungArt FAKTURIERUNGART
)
WITH INDEX (
  Code UNIQUE MOD,
  Matchcode: Bezeichnung UNIQUE MOD,
  Belegtypen: Art UNIQUE MOD SEG, Code UNIQUE MOD
);
SET DEFAULT Belegart.Art = btStandard;
SET DEFAULT Belegart.OP_Bearbeitung = opBildung;
SET DEFAULT Belegart.LetzteBelegnummer = '';
SET DEFAULT Belegart.LetzteVorlageNr = '';
SET DEFAULT Belegart.FakturierungArt = faKeine;

CREATE TABLE Gliederschluessel USING 'GliederS' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Kurzbezeichnung CHAR(40),
  Bezeichnung CHAR(150),
  RootCode INTEGER(4),
  RootBezeichnung CHAR(40),
  SummenBezeichnung CHAR(150),
  Vorgaenger REFID,
  Art GLIEDERKOPFART,
  SubRoot INTEGER(4),
  Root INTEGER(4),
  Summe Logical(1) (INIT),
  Ueberschrift Logical(1) (INIT),
  Details Logical(1) (INIT),
  Summentext Logical(1) (INIT),
  Sortierung INTEGER(4),
  Mengen_Bezeichnung CHAR(20),
  Summe_Pro_Einheit LOGICAL(1),
  IstRoot LOGICAL(1),
  Gliederungstiefe INTEGER(4),
  DosCode INTEGER(4),
  DosKopf INTEGER(4),
  Format00 GLIEDERUNGSNUMFORMAT,
  Format01 GLIEDERUNGSNUMFORMAT,
  Format02 GLIEDERUNGSNUMFORMAT,
  Format03 GLIEDERUNGSNUMFORMAT,
  Format04 GLIEDERUNGSNUMFORMAT,
  Format05 GLIEDERUNGSNUMFORMAT,
  Format06 GLIEDERUNGSNUMFORMAT,
  Format07 GLIEDERUNGSNUMFORMAT,
  Format08 GLIEDERUNGSNUMFORMAT,
  Format09 GLIEDERUNGSNUMFORMAT,
  FormatDel00 CHAR(1) (INIT),
  FormatDel01 CHAR(1) (INIT),
  FormatDel02 CHAR(1) (INIT),
  FormatDel03 CHAR(1) (INIT),
  FormatDel04 CHAR(1) (INIT),
  FormatDel05 CHAR(1) (INIT),
  FormatDel06 CHAR(1) (INIT),
  FormatDel07 CHAR(1) (INIT),
  FormatDel08 CHAR(1) (INIT),
  FormatDel09 CHAR(1) (INIT),
  AuswFuerBuchungsjahr LOGICAL(1) (INIT),
  AutoGld_Anzahl INTEGER(4),
  AutoGld_TVB INTEGER(4),
  AutoGld_KtoNr CHAR(20),
  Seitenwechsel LOGICAL(1),
  Basis_GS_1_ID REFID,
  Basis_GS_2_ID REFID,
  Basis_GS_3_ID REFID,
  Jahr_GuVKto_anzeigen LOGICAL(1),
  FormatAnz00 INTEGER(1) (INIT),
  FormatAnz01 INTEGER(1) (INIT),
  FormatAnz02 INTEGER(1) (INIT),
  FormatAnz03 INTEGER(1) (INIT),
  FormatAnz04 INTEGER(1) (INIT),
  FormatAnz05 INTEGER(1) (INIT),
  FormatAnz06 INTEGER(1) (INIT),
  FormatAnz07 INTEGER(1) (INIT),
  FormatAnz08 INTEGER(1) (INIT),
  FormatAnz09 INTEGER(1),
  BasisBildung BASISBILDUNGSTYP,
  BasisBildungEbene INTEGER(1) (INIT)
)
WITH INDEX (
  Code: Art UNIQUE MOD ANYNULL SEG, RootCode UNIQUE MOD ANYNULL SEG, IstRoot UNIQUE MOD ANYNULL,
  Art UNIQUE MOD SEG, Vorgaenger UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD,
  Vorgaenger UNIQUE MOD SEG, Gliederungstiefe UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD,
  Art UNIQUE MOD SEG, Vorgaenger UNIQUE MOD SEG, DosCode UNIQUE MOD SEG, ID UNIQUE MOD,
  Art UNIQUE MOD SEG, Root UNIQUE MOD SEG, DosCode UNIQUE MOD SEG, ID UNIQUE MOD,
  Art MOD SEG, DosKopf MOD,
  Vorgaenger UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Gliederschluessel.Summe = True;
SET DEFAULT Gliederschluessel.Ueberschrift = True;
SET DEFAULT Gliederschluessel.Details = True;
SET DEFAULT Gliederschluessel.Summentext = True;
SET DEFAULT Gliederschluessel.AuswFuerBuchungsjahr = True;
SET DEFAULT Gliederschluessel.FormatAnz00 = 1;
SET DEFAULT Gliederschluessel.FormatAnz01 = 2;
SET DEFAULT Gliederschluessel.FormatAnz02 = 1;
SET DEFAULT Gliederschluessel.FormatAnz03 = 1;
SET DEFAULT Gliederschluessel.FormatAnz04 = 1;
SET DEFAULT Gliederschluessel.FormatAnz05 = 1;
SET DEFAULT Gliederschluessel.FormatAnz06 = 1;
SET DEFAULT Gliederschluessel.FormatAnz07 = 1;
SET DEFAULT Gliederschluessel.FormatAnz08 = 1;
SET DEFAULT Gliederschluessel.FormatAnz09 = 1;
SET DEFAULT Gliederschluessel.BasisBildung = bbStandard;
SET DEFAULT Gliederschluessel.BasisBildungEbene = 0;

CREATE TABLE Konto_Bewegung USING 'KontoBew' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  JouHead_ID REFID,
  JouZeile_ID REFID,
  Buchungsjahr_ID REFID,
  Sollbuchung LOGICAL(1),
  Buchungstyp BUCHTYP,
  Konto_ID REFID,
  Kontoart KONTOART,
  Mwst_Hausf_ID REFID,
  Mwst_Bereich_ID REFID,
  Mwst_Art MWSTART,
  UVA_Detail_ID REFID,
  Mwst_Periode INTEGER(4),
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  UID_Periode INTEGER(4),
  KU_UID_Lieferart KU_UID_LIEFERART,
  LI_UID_Lieferart LI_UID_LIEFERART,
  UIDNR CHAR(20),
  Belegdatum DATE,
  Belegnummer_Alt CHAR(20),
  Mwst_Prozent CURRENCY,
  Betragstyp BETRAGSTYP (INIT),
  {AUTO_CURRENCY('Waehrung', 'Netto_KB', __table)},
  {AUTO_CURRENCY('Waehrung', 'Mwst_KB', __table)},
  Journalart JOURNALART,
  Skontosperre LOGICAL(1),
  Mwst_Nation_ID REFID,
  UVA_Konto_ID REFID,
  UST_Version USTVERSION,
  Akonto_OP_Header_ID REFID,
  Vereinnahmt_Umb LOGICAL(1),
  Vereinnahmt_KtoB_ID REFID,
  Akonto_KtoB_ID REFID,
  Vereinnahmt_OPH_ID REFID,
  OeNB_Leistungsart_ID REFID,
  OeNB_Leist_Nation_ID REFID,
  OeNB_IstExport LOGICAL(1),
  NichtVstAbzugsberch LOGICAL(1),
  MitGegenUVADetail LOGICAL(1),
  Spender_ID REFID,
  SteuerUndEA STEUERUNDEAART,
  Vormerk_Konto_ID REFID,
  SteuerEA_Orig_OP_ID REFID,
  WEB_Nummer INT(4),
  Warengruppe_ID REFID,
  Kammerumlagebefreit LOGICAL(1),
  KeinAnlagegut LOGICAL(1),
  Abgrenzen LOGICAL(1),
  AbgrenzungDatumVon DATE,
  AbgrenzungDatumBis DATE,
  AbgrenzungJH_ID REFID,
  EUOSS_Betr_Hausf_ID REFID
)
WITH INDEX (
  Konto: Konto_ID UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, Belegnummer_Alt UNIQUE MOD ANYNULL SEG, JouHead_ID UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Alle_Mwst_Buchungen: Mwst_Hausf_ID UNIQUE MOD ANYNULL SEG, Mwst_Art UNIQUE MOD ANYNULL SEG, UVA_Detail_ID UNIQUE MOD ANYNULL SEG, Mwst_Periode UNIQUE MOD ANYNULL SEG, UVA_Konto_ID UNIQUE MOD ANYNULL SEG, Mwst_Prozent UNIQUE MOD ANYNULL(255) SEG, JouHead_ID UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  UIDNR_Buchungen: Mwst_Hausf_ID UNIQUE MOD ANYNULL SEG, Kontoart UNIQUE MOD ANYNULL SEG, UID_Periode UNIQUE MOD ANYNULL SEG, UIDNR UNIQUE MOD ANYNULL(32) SEG, KU_UID_Lieferart UNIQUE MOD ANYNULL SEG, Konto_ID UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, Belegnummer_Alt UNIQUE MOD ANYNULL SEG, JouHead_ID UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  OeNB_Buchungen: Belegdatum UNIQUE MOD ANYNULL SEG, OeNB_Leist_Nation_ID UNIQUE MOD ANYNULL SEG, OeNB_Leistungsart_ID UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Wareneingangsbuch: Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, WEB_Nummer UNIQUE MOD ANYNULL SEG, Belegnummer_Alt UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Wareneingangsbuch_Warengruppe: Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, Warengruppe_ID UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, WEB_Nummer UNIQUE MOD ANYNULL SEG, Belegnummer_Alt UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Wareneingangsbuch_Nummer: Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, WEB_Nummer UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, Belegnummer_Alt UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Spenden: Spender_ID UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, Belegnummer_Alt UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL
);
SET DEFAULT Konto_Bewegung.Buchungstyp = btHaupt;
SET DEFAULT Konto_Bewegung.Kontoart = kaKundenkonto;
SET DEFAULT Konto_Bewegung.Mwst_Art = maKeine;
SET DEFAULT Konto_Bewegung.Waehrung_Auto = aeAutomatisch;
SET DEFAULT Konto_Bewegung.KU_UID_Lieferart = lkOhne;
SET DEFAULT Konto_Bewegung.LI_UID_Lieferart = llOhne;
SET DEFAULT Konto_Bewegung.Betragstyp = btBrutto;
SET DEFAULT Konto_Bewegung.Journalart = jaFibu;
SET DEFAULT Konto_Bewegung.UST_Version = uvVereinbart;
SET DEFAULT Konto_Bewegung.SteuerUndEA = seaNormal;

CREATE TABLE Kore_Bewegung USING 'KoreBew' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Profitcenter_ID REFID,
  Kostenstelle_ID REFID,
  Kostenart_ID REFID,
  Kostentraeger_ID REFID,
  Buchungsart KOREBUCHART,
  Datum DATE,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  {AUTO_CURRENCY('Waehrung', 'Betrag', __table)},
  JouHead_ID REFID,
  KontoBew_ID REFID,
  Benutzer_ID REFID,
  Belegdatum DATE,
  Belegnummer CHAR(20),
  Von_Buchung LOGICAL(1),
  KoartTyp KOARTTYP,
  DosUebernahme LOGICAL(1),
  ProfitC_Code DENKORECODE,
  Kst_Code DENKST,
  Ktr_Code DENKTR,
  Koart_Code DENKOART,
  Menge CURRENCY,
  Konto_Ktonr CHAR(12),
  Zusatzfeld1_ID REFID,
  Zusatzfeld2_ID REFID,
  Zusatzfeld1_Code DENKORECODE,
  Zusatzfeld2_Code DENKORECODE,
  UmlageVonKst_ID REFID,
  UmlageVonKoart_ID REFID,
  UmlageVonProfit_ID REFID,
  WaelzenVonKoart_ID REFID,
  WaelzenVonProfit_ID REFID,
  IstUmlage LOGICAL(1),
  WaelzenUmlegenVon_ID REFID,
  WaelzenUmlegenNac_ID REFID,
  KoreFormel_ID REFID,
  Budgetbuchung LOGICAL(1),
  Vormerkbuchung LOGICAL(1),
  Numerisch_1 CURRENCY,
  Numerisch_2 CURRENCY,
  Numerisch_3 CURRENCY,
  Datum_1 DATE,
  Datum_2 DATE,
  Datum_3 DATE,
  Text_1 CHAR(50),
  Text_2 CHAR(30),
  Text_3 CHAR(200),
  Zusatzfeld3_ID REFID,
  Zusatzfeld4_ID REFID,
  Zusatzfeld3_Code DENKORECODE,
  Zusatzfeld4_Code DENKORECODE,
  MassnahmeId INTEGER(4),
  TeilbudgetId INTEGER(4)
)
WITH INDEX (
  Kostenjournal: Belegdatum UNIQUE MOD ANYNULL SEG, Belegnummer UNIQUE MOD ANYNULL SEG, Budgetbuchung UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  Kostenstelle: Kst_Code UNIQUE MOD ANYNULL(32) SEG, Datum UNIQUE MOD ANYNULL SEG, Koart_Code UNIQUE MOD ANYNULL(32) SEG, Budgetbuchung UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  Kostenart: Koart_Code UNIQUE MOD ANYNULL(32) SEG, Datum UNIQUE MOD ANYNULL SEG, Kst_Code UNIQUE MOD ANYNULL(254) SEG, Ktr_Code UNIQUE MOD ANYNULL(254) SEG, Budgetbuchung UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  Kst_Koart: Kst_Code UNIQUE MOD ANYNULL(32) SEG, Koart_Code UNIQUE MOD ANYNULL(32) SEG, Datum UNIQUE MOD ANYNULL SEG, Budgetbuchung UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  Kst_Konto: Kst_Code UNIQUE MOD ANYNULL(32) SEG, Konto_Ktonr UNIQUE MOD ANYNULL(254) SEG, Datum UNIQUE MOD ANYNULL SEG, Budgetbuchung UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  Kostentraeger: Ktr_Code UNIQUE MOD ANYNULL(32) SEG, Datum UNIQUE MOD ANYNULL SEG, Koart_Code UNIQUE MOD ANYNULL(32) SEG, Budgetbuchung UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  Ktr_Koart: Ktr_Code UNIQUE MOD ANYNULL(32) SEG, Koart_Code UNIQUE MOD ANYNULL(32) SEG, Datum UNIQUE MOD ANYNULL SEG, Budgetbuchung UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  Kst_Ktr_Koart: Kst_Code UNIQUE MOD ANYNULL(254) SEG, Ktr_Code UNIQUE MOD ANYNULL(254) SEG, Koart_Code UNIQUE MOD ANYNULL(254) SEG, Datum UNIQUE MOD ANYNULL SEG, Budgetbuchung UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  Ktr_Kst_Koart: Ktr_Code UNIQUE MOD ANYNULL(254) SEG, Kst_Code UNIQUE MOD ANYNULL(254) SEG, Koart_Code UNIQUE MOD ANYNULL(254) SEG, Datum UNIQUE MOD ANYNULL SEG, Budgetbuchung UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD ANYNULL,
  JouHead_ID UNIQUE MOD SEG, KontoBew_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  KontoBew_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Buchungsart UNIQUE MOD SEG, Datum UNIQUE MOD SEG, ID UNIQUE MOD,
  JouHead_ID UNIQUE MOD ANYNULL SEG, Von_Buchung UNIQUE MOD ANYNULL,
  UmlageVonKst_ID UNIQUE MOD SEG, Profitcenter_ID UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Kostenstelle_ID UNIQUE MOD SEG, Kostenart_ID UNIQUE MOD SEG, Kostentraeger_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Kostenstelle_ID UNIQUE MOD SEG, Profitcenter_ID UNIQUE MOD SEG, Datum UNIQUE MOD SEG, UmlageVonKst_ID UNIQUE MOD SEG, Kostenart_ID UNIQUE MOD SEG, Kostentraeger_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Kostentraeger_ID UNIQUE MOD SEG, Profitcenter_ID UNIQUE MOD SEG, Datum UNIQUE MOD SEG, UmlageVonKst_ID UNIQUE MOD SEG, Kostenstelle_ID UNIQUE MOD SEG, Kostenart_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Budgetbuchung UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Profitcenter_ID UNIQUE MOD SEG, Kostenstelle_ID UNIQUE MOD SEG, Kostentraeger_ID UNIQUE MOD SEG, Kostenart_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Budgetbuchung UNIQUE MOD SEG, Datum UNIQUE MOD SEG, Profitcenter_ID UNIQUE MOD SEG, Kostenstelle_ID UNIQUE MOD SEG, Kostentraeger_ID UNIQUE MOD SEG, Kostenart_ID UNIQUE MOD SEG, Zusatzfeld1_ID UNIQUE MOD SEG, Zusatzfeld2_ID UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Kore_Bewegung.Buchungsart = kbBuchhaltung;
SET DEFAULT Kore_Bewegung.Waehrung_Auto = aeAutomatisch;
SET DEFAULT Kore_Bewegung.KoartTyp = kaFix;

CREATE TABLE Journal_Header USING 'JouHead' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Buchungsjahr_ID REFID,
  Journalart JOURNALART,
  Belegdatum DATE,
  Belegnummer_Alt CHAR(20),
  Belegart_ID REFID,
  InBearbeitung LOGICAL(1),
  Benutzer_ID REFID,
  Verarbeitet LOGICAL(1),
  Zeilennummer INTEGER(4),
  Verarbeitungsdatum DATE,
  Verarbeitungszeit TIME,
  Verarbeitet_Von_ID REFID,
  DosUebernahme LOGICAL(1),
  Erstellungsdatum DATE,
  Erstellungszeit TIME,
  ExterneUID CHAR(15),
  ConvVersion INTEGER(2),
  Workflow LOGICAL(1),
  Quelle CHAR(30),
  EinAusArt EINAUSART,
  Verarbeitbar VERARBEITBAR,
  Verwendungszweck_ID REFID,
  Exportdatum DATE,
  Exportzeit TIME,
  RefJouHead_ID REFID,
  Kore_Buchungstext NOTE(1024)
)
WITH INDEX (
  Belegdatum_Journal: Verarbeitet UNIQUE MOD ANYNULL SEG, Journalart UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, Belegnummer_Alt UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Belegart_Journal: Verarbeitet UNIQUE MOD ANYNULL SEG, Journalart UNIQUE MOD ANYNULL SEG, Belegart_ID UNIQUE MOD ANYNULL SEG, Belegdatum UNIQUE MOD ANYNULL SEG, Belegnummer_Alt UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Buchungs_Journal: Verarbeitet UNIQUE MOD ANYNULL SEG, Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, Journalart UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Bearbeitungs_Journal: Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, Journalart UNIQUE MOD ANYNULL SEG, Benutzer_ID UNIQUE MOD ANYNULL SEG, InBearbeitung UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Buchungsjahr_ID UNIQUE MOD SEG, Journalart UNIQUE MOD SEG, Belegart_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Buchungsjahr_ID UNIQUE MOD SEG, Journalart UNIQUE MOD SEG, Belegart_ID UNIQUE MOD SEG, Belegnummer_Alt UNIQUE MOD SEG, ID UNIQUE MOD,
  Verarbeitet UNIQUE MOD SEG, Buchungsjahr_ID UNIQUE MOD SEG, Benutzer_ID UNIQUE MOD SEG, Zeilennummer UNIQUE MOD SEG, ID UNIQUE MOD,
  Journalart MOD SEG, Belegdatum MOD,
  ExterneUID UNIQUE MOD ANYNULL(32) SEG, ID UNIQUE MOD ANYNULL,
  Journalart UNIQUE MOD SEG, Erstellungsdatum UNIQUE MOD SEG, ID UNIQUE MOD,
  Buchungsjahr_ID UNIQUE MOD SEG, Exportdatum UNIQUE MOD SEG, Exportzeit UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Journal_Header.Journalart = jaFibu;
SET DEFAULT Journal_Header.EinAusArt = eaUnbekannt;

CREATE TABLE Journal_Zeile USING 'Jouzeile' + VersionExt
  PAGESIZE 4096 PREALLOCATE 2 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  JouHead_ID REFID,
  Buchvorgang BUCHVORGANG,
  Buchungsjahr_ID REFID,
  Benutzer_ID REFID,
  Journalart JOURNALART,
  UST_Entrichtdatum DATE,
  Eingabeart BETRAGEINGABE,
  Mwst_Prozent CURRENCY,
  Verarbeitet LOGICAL(1),
  Verarbeitungsdatum DATE,
  Verarbeitungszeit TIME,
  inSplitt_Nummer INTEGER(2),
  Erstellungsdatum DATE,
  Erstellungszeit TIME,
  AenderungBenutzer_ID REFID,
  hauptZeileSort INTEGER(4),
  Buchungstext NOTE(1024)
)
WITH INDEX (
  Erfassungsjournal: Verarbeitet UNIQUE MOD ANYNULL(255) SEG, Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, Benutzer_ID UNIQUE MOD ANYNULL SEG, Journalart UNIQUE MOD ANYNULL SEG, JouHead_ID UNIQUE MOD ANYNULL SEG, hauptZeileSort UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Erfassungsjournal_Alle: Verarbeitet UNIQUE MOD ANYNULL(255) SEG, Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, Journalart UNIQUE MOD ANYNULL SEG, JouHead_ID UNIQUE MOD ANYNULL SEG, hauptZeileSort UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Verarbeitungsjournal: Verarbeitet UNIQUE MOD ANYNULL SEG, Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, Benutzer_ID UNIQUE MOD ANYNULL SEG, Journalart UNIQUE MOD ANYNULL SEG, Verarbeitungsdatum UNIQUE MOD ANYNULL(255) SEG, Verarbeitungszeit UNIQUE MOD ANYNULL(255) SEG, JouHead_ID UNIQUE MOD ANYNULL SEG, hauptZeileSort UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Verarbeitungsjournal_Alle: Verarbeitet UNIQUE MOD ANYNULL SEG, Buchungsjahr_ID UNIQUE MOD ANYNULL SEG, Journalart UNIQUE MOD ANYNULL SEG, Verarbeitungsdatum UNIQUE MOD ANYNULL(255) SEG, Verarbeitungszeit UNIQUE MOD ANYNULL(255) SEG, JouHead_ID UNIQUE MOD ANYNULL SEG, hauptZeileSort UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  JouHead_ID UNIQUE MOD SEG, inSplitt_Nummer UNIQUE MOD SEG, ID UNIQUE MOD,
  JouHead_ID UNIQUE MOD SEG, hauptZeileSort UNIQUE MOD SEG, inSplitt_Nummer UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Journal_Zeile.Buchvorgang = bvOhneZahlung;
SET DEFAULT Journal_Zeile.Journalart = jaFibu;
SET DEFAULT Journal_Zeile.Eingabeart = eaNull;

CREATE TABLE Kontosuche USING 'Kontosuc' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Konto_ID REFID,
  Ktonr KTONR,
  Kontoart INTEGER(1),
  Konto_Satz LOGICAL(1),
  Matchcode MATCHCODE,
  Prioritaet INTEGER(2) (INIT)
)
WITH INDEX (
  Alle: Matchcode UNIQUE MOD SEG, Prioritaet UNIQUE MOD SEG, Ktonr UNIQUE MOD SEG, ID UNIQUE MOD,
  Nach_Kontoart: Kontoart UNIQUE MOD SEG, Matchcode UNIQUE MOD SEG, Prioritaet UNIQUE MOD SEG, Ktonr UNIQUE MOD SEG, ID UNIQUE MOD,
  Personenkonten: Matchcode UNIQUE MOD ANYNULL SEG, Kontoart UNIQUE MOD ANYNULL(2) SEG, Prioritaet UNIQUE MOD ANYNULL SEG, Ktonr UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Ktonr: Ktonr UNIQUE MOD ANYNULL SEG, Konto_Satz UNIQUE MOD ANYNULL,
  Konto_ID: Konto_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Matchcode UNIQUE MOD SEG, Konto_ID UNIQUE MOD
);
SET DEFAULT Kontosuche.Prioritaet = 100;

CREATE TABLE Kostenart USING 'Koart' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KOART,
  Bezeichnung CHAR(50),
  Kurzbezeichnung CHAR(15),
  Art KOARTTYP (INIT),
  Mengeneingabe LOGICAL(1),
  Geloescht LOGICAL(1),
  Mengeneinheit_ID REFID,
  KonzKostenart_ID REFID,
  Konzern_KoartCode DENKONZKOARTCODE,
  Verantwortlicher CHAR(50),
  Text_1 CHAR(30),
  Text_2 CHAR(100),
  Zusatzfeld_1_Pflicht DATE,
  Zusatzfeld_2_Pflicht DATE,
  Zusatzfeld_3_Pflicht DATE,
  Zusatzfeld_4_Pflicht DATE,
  ZusatzText_1_Pflicht DATE,
  ZusatzText_2_Pflicht DATE,
  ZusatzText_3_Pflicht DATE,
  ZusatzText_D_Pflicht DATE
)
WITH INDEX (
  Code UNIQUE MOD,
  Kurzbezeichnung: Kurzbezeichnung UNIQUE MOD SEG, Code UNIQUE MOD,
  KoartTyp: Art UNIQUE MOD SEG, Code UNIQUE MOD,
  Konzernkostenart: Konzern_KoartCode UNIQUE MOD SEG, Code UNIQUE MOD
);
SET DEFAULT Kostenart.Art = kaFix;

CREATE TABLE Kostenstelle USING 'Kstelle' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KST,
  Bezeichnung CHAR(50),
  Kurzbezeichnung CHAR(15),
  Verantwortlicher CHAR(50),
  Telefon CHAR(30),
  Hierarchie_ID REFID,
  Hierarchie_Code DENCODE,
  Geloescht LOGICAL(1),
  Land_Code CHAR(12),
  UmlageKoart_ID REFID,
  Abschlussdatum DATE,
  Text_1 CHAR(100),
  Zusatzfeld_1_Pflicht DATE,
  Zusatzfeld_2_Pflicht DATE,
  Zusatzfeld_3_Pflicht DATE,
  Zusatzfeld_4_Pflicht DATE,
  ZusatzText_1_Pflicht DATE,
  ZusatzText_2_Pflicht DATE,
  ZusatzText_3_Pflicht DATE,
  ZusatzText_D_Pflicht DATE,
  Berechtigung CHAR(250)
)
WITH INDEX (
  Code UNIQUE MOD,
  Kurzbezeichnung: Kurzbezeichnung UNIQUE MOD SEG, Code UNIQUE MOD,
  Hierarchie: Hierarchie_Code UNIQUE MOD SEG, Code UNIQUE MOD,
  Land: Land_Code UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Kostentraeger USING 'Ktraeger' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KTR,
  Bezeichnung CHAR(50),
  Kurzbezeichnung CHAR(15),
  Geloescht LOGICAL(1),
  Land_Code CHAR(12),
  ErledigtAm DATE,
  Kunde_ID REFID,
  Verantwortlicher CHAR(50),
  Telefon CHAR(30),
  Text_1 CHAR(100),
  Zusatzfeld_1_Pflicht DATE,
  Zusatzfeld_2_Pflicht DATE,
  Zusatzfeld_3_Pflicht DATE,
  Zusatzfeld_4_Pflicht DATE,
  ZusatzText_1_Pflicht DATE,
  ZusatzText_2_Pflicht DATE,
  ZusatzText_3_Pflicht DATE,
  ZusatzText_D_Pflicht DATE,
  Berechtigung CHAR(250)
)
WITH INDEX (
  Code UNIQUE MOD,
  Kurzbezeichnung: Kurzbezeichnung UNIQUE MOD SEG, Code UNIQUE MOD,
  Land: Land_Code UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Hierarchie USING 'Hierarch' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(30)
)
WITH INDEX (
  Code UNIQUE MOD
);

CREATE TABLE Koart_Gliederung USING 'Koartgl' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Gliederschl_ID REFID,
  Kostenart_ID REFID,
  Kostenart_Code DENKOART,
  Gliederschl_SubRoot INTEGER(4),
  Gliederschl_Root INTEGER(4),
  Sortierung INTEGER(4),
  Basis LOGICAL(1) (INIT),
  BasisBildung BASISBILDUNGSTYP (INIT),
  BasisBildungEbene INTEGER(1) (INIT)
)
WITH INDEX (
  Nach_Gliederung: Gliederschl_ID MOD SEG, Sortierung MOD,
  GliederschlDaten: Kostenart_ID UNIQUE MOD SEG, Gliederschl_ID UNIQUE MOD,
  Kostenart_ID UNIQUE MOD SEG, Gliederschl_Root UNIQUE MOD,
  KostenartRoot: Kostenart_ID UNIQUE MOD SEG, Gliederschl_Root UNIQUE MOD SEG, ID UNIQUE MOD,
  nach_Gliederschl: Gliederschl_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Koart_Gliederung.Basis = True;
SET DEFAULT Koart_Gliederung.BasisBildung = bbStandard;
SET DEFAULT Koart_Gliederung.BasisBildungEbene = 0;

CREATE TABLE Kst_Gliederung USING 'Kstgl' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Gliederschl_ID REFID,
  Kostenstelle_ID REFID,
  Kostenstelle_Code DENKST,
  Gliederschl_SubRoot INTEGER(4),
  Gliederschl_Root INTEGER(4),
  Sortierung INTEGER(4)
)
WITH INDEX (
  Nach_Gliederung: Gliederschl_ID MOD SEG, Sortierung MOD,
  GliederschlDaten: Kostenstelle_ID MOD UNIQUE SEG, Gliederschl_ID MOD UNIQUE,
  Kostenstelle_ID UNIQUE MOD SEG, Gliederschl_SubRoot UNIQUE MOD,
  KostenstellenRoot: Kostenstelle_ID UNIQUE MOD SEG, Gliederschl_Root UNIQUE MOD SEG, ID UNIQUE MOD,
  nach_Gliederschl: Gliederschl_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Konsolidierung USING 'Konsol' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Mandant_Code CODE,
  SachkontoPostfix CHAR(10),
  KostenartPostfix CHAR(10),
  SachkontoBezErweiten LOGICAL(1),
  KostenartBezErweiten LOGICAL(1)
)
WITH INDEX (
  Mandant: Mandant_Code UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE OP_Header USING 'OPHeader' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Konto_ID REFID,
  Kontoart KONTOART,
  OP_Datum DATE,
  OP_Nummer CHAR(20),
  Waehrung_ID REFID,
  Bezahlt LOGICAL(1),
  Valuta DATE,
  Skontotage_1 INTEGER(2),
  Skontoprozent_1 CURRENCY,
  Skontotage_2 INTEGER(2),
  Skontoprozent_2 CURRENCY,
  Nettotage INTEGER(2),
  KU_Zahlart KU_ZAHLART,
  LI_Zahlart LI_ZAHLART,
  Adresse_Bank_ID REFID,
  Hausbank_ID REFID,
  Mahnsperre MAHNSPERRE,
  Mahnstufe INTEGER(2),
  Einziehungssperre LOGICAL(1) (INIT),
  Ueberweisungssperre LOGICAL(1) (INIT),
  UST_Version USTVERSION,
  Belegart_ID REFID,
  Art OPHEADERART,
  SofortFaellig LOGICAL(1),
  Mahnstufe_Fixieren LOGICAL(1),
  Projekt_ID REFID,
  Projektnummer DENMATCHCODE,
  FuerZahlungsanalyse LOGICAL(1) (INIT),
  IstSachkontoAusgl LOGICAL(1),
  MahnsperreBis DATE,
  IstAkontoRechnung LOGICAL(1),
  MahnlisteText CHAR(250),
  Letzte_Aenderung DATE,
  CWaehrung_1_ID REFID (SFX AUTO_CURRID),
  CWaehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  {AUTO_CURRENCY('CWaehrung', 'CSRechnungen', __table)},
  {AUTO_CURRENCY('CWaehrung', 'CSZahlungen', __table)},
  {AUTO_CURRENCY('CWaehrung', 'CSNachlaesse', __table)},
  {AUTO_CURRENCY('CWaehrung', 'CSEntstehung', __table)},
  {AUTO_CURRENCY('CWaehrung', 'CSAusgleich', __table)},
  {AUTO_CURRENCY('CWaehrung', 'CVSRechnungen', __table)},
  {AUTO_CURRENCY('CWaehrung', 'CVSZahlungen', __table)},
  {AUTO_CURRENCY('CWaehrung', 'CVSNachlaesse', __table)},
  {AUTO_CURRENCY('CWaehrung', 'CVSEntstehung', __table)},
  {AUTO_CURRENCY('CWaehrung', 'CVSAusgleich', __table)},
  CErsteBewegungDatum DATE,
  CLetzteBewegungDatum DATE,
  CAnzBewegungen INTEGER(4) (INIT),
  CNurVorschlaege LOGICAL(1),
  CNurInaktive LOGICAL(1),
  CLetzteBewDatumIdx DATE,
  VerzugAb DATE,
  Zahlungsreferenz CHAR(35),
  Vertreter_1_ID REFID,
  Vertreter_2_ID REFID,
  Belegkennzeichen CHAR(1),
  Information_1 CHAR(50),
  Information_2 CHAR(50),
  Information_3 CHAR(30),
  Information_4 CHAR(30),
  Information_5 CHAR(50),
  Information_6 CHAR(50),
  Information_7 CHAR(50),
  Information_8 CHAR(50),
  Numerisch_1 CURRENCY,
  Numerisch_2 CURRENCY,
  SteuerUndEA STEUERUNDEAART,
  Zahlungstext NOTE(1024)
)
WITH INDEX (
  OP_Journal_offen_nach_Datum: Kontoart UNIQUE MOD ANYNULL SEG, Bezahlt UNIQUE MOD ANYNULL(1) SEG, OP_Datum UNIQUE MOD ANYNULL SEG, OP_Nummer UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  OP_Journal_offen_nach_Nummer: Kontoart UNIQUE MOD ANYNULL SEG, Bezahlt UNIQUE MOD ANYNULL(1) SEG, OP_Nummer UNIQUE MOD ANYNULL SEG, OP_Datum UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  OP_Journal_nach_Nummer: Kontoart UNIQUE MOD SEG, OP_Nummer UNIQUE MOD SEG, OP_Datum UNIQUE MOD SEG, ID UNIQUE MOD,
  OP_Konto_offen_nach_Datum: Konto_ID UNIQUE MOD ANYNULL SEG, Projektnummer UNIQUE MOD ANYNULL(255) SEG, Waehrung_ID UNIQUE MOD ANYNULL SEG, OP_Datum UNIQUE MOD ANYNULL SEG, OP_Nummer UNIQUE MOD ANYNULL SEG, Bezahlt UNIQUE MOD ANYNULL(1),
  OP_Konto_offen_nach_Nummer: Konto_ID UNIQUE MOD ANYNULL SEG, Projektnummer UNIQUE MOD ANYNULL(255) SEG, Waehrung_ID UNIQUE MOD ANYNULL SEG, OP_Nummer UNIQUE MOD ANYNULL SEG, OP_Datum UNIQUE MOD ANYNULL SEG, Bezahlt UNIQUE MOD ANYNULL(1),
  OP_Konto_nach_Datum: Konto_ID UNIQUE MOD SEG, Projektnummer UNIQUE MOD SEG, Waehrung_ID UNIQUE MOD SEG, OP_Datum UNIQUE MOD SEG, OP_Nummer UNIQUE MOD,
  OP_Konto_nach_Nummer: Konto_ID UNIQUE MOD SEG, Projektnummer UNIQUE MOD SEG, Waehrung_ID UNIQUE MOD SEG, OP_Nummer UNIQUE MOD SEG, OP_Datum UNIQUE MOD,
  Konto_ID UNIQUE MOD SEG, Projektnummer UNIQUE MOD SEG, OP_Nummer UNIQUE MOD SEG, OP_Datum UNIQUE MOD,
  OP_Konto_bezahlte_nach_Datum: Konto_ID UNIQUE MOD ANYNULL SEG, Projektnummer UNIQUE MOD ANYNULL(255) SEG, Waehrung_ID UNIQUE MOD ANYNULL SEG, OP_Datum UNIQUE MOD ANYNULL SEG, OP_Nummer UNIQUE MOD ANYNULL SEG, Bezahlt UNIQUE MOD ANYNULL,
  OP_Konto_bezahlte_nach_Nummer: Konto_ID UNIQUE MOD ANYNULL SEG, Projektnummer UNIQUE MOD ANYNULL(255) SEG, Waehrung_ID UNIQUE MOD ANYNULL SEG, OP_Nummer UNIQUE MOD ANYNULL SEG, OP_Datum UNIQUE MOD ANYNULL SEG, Bezahlt UNIQUE MOD ANYNULL,
  Konto_ID MOD ANYNULL SEG, Mahnstufe MOD ANYNULL SEG, Bezahlt MOD ANYNULL(1),
  OP_Konto_nach_Aenderungsdatum: Konto_ID UNIQUE MOD SEG, Letzte_Aenderung UNIQUE MOD SEG, ID UNIQUE MOD,
  OP_Journal_nach_Aenderungsdatum: Letzte_Aenderung UNIQUE MOD SEG, ID UNIQUE MOD,
  OP_Kontoart_bezahlt: Kontoart MOD SEG, Bezahlt MOD,
  OP_Konto_nach_CErsteBewegungDatum: Konto_ID UNIQUE MOD SEG, CErsteBewegungDatum UNIQUE MOD SEG, CLetzteBewDatumIdx UNIQUE MOD SEG, ID UNIQUE MOD,
  OP_Konto_nach_CLetzteBewegungDatum: Konto_ID UNIQUE MOD SEG, CLetzteBewDatumIdx UNIQUE MOD SEG, CErsteBewegungDatum UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE OP_Bewegung USING 'OPBeweg' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  OPHeader_ID REFID,
  KontoBew_ID REFID,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  Belegdatum DATE,
  Belegnummer CHAR(20),
  Belegart_ID REFID,
  {AUTO_CURRENCY('Waehrung', 'Betrag', __table)},
  OP_Bearbeitung OPBEARBEITUNG,
  Buchvorgang BUCHVORGANG,
  Zahlungsstatus ZAHLUNGSTATUS,
  SonderWEH_ID REFID,
  FindIt INTEGER(4),
  DosUebernahme LOGICAL(1),
  Inaktiv_KontoBew_ID REFID,
  KontoBew2_ID REFID,
  Umbuchungs_OPBew_ID REFID,
  Akonto_UVA_Detail_ID REFID,
  Akonto_Mwst_SKto_ID REFID,
  Akonto_Mwst_Prozent Currency,
  SkKostenstelle_ID REFID,
  SkProfitcenter_ID REFID,
  AGHInfo CHAR(150) (INIT)
)
WITH INDEX (
  Konto: OPHeader_ID UNIQUE MOD SEG, KontoBew_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Datum: OPHeader_ID UNIQUE MOD SEG, Belegdatum UNIQUE MOD SEG, Belegnummer UNIQUE MOD SEG, ID UNIQUE MOD,
  FindIt UNIQUE MOD SEG, Buchvorgang UNIQUE MOD,
  Zahlungsstatus: OPHeader_ID UNIQUE MOD SEG, Zahlungsstatus UNIQUE MOD SEG, FindIt UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Sachkonto USING 'Sachkont' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Ktonr KTONR,
  Matchcode MATCHCODE,
  Art SACHKONTOART,
  Bezeichnung CHAR(80),
  Hausfinanzamt_ID REFID,
  Mwst_Bereich_ID REFID,
  Mwst_Art MWSTART,
  UVA_Detail_DEPR_ID REFID,
  Mwst_Prozent_ID REFID,
  Mwst_Prozent_Fix LOGICAL(1),
  Summenbildung DRUCKSUMME,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  Kostenrechnung KOREKONTO,
  OP_Verwaltung LOGICAL(1),
  Skontosperre LOGICAL(1),
  Pruefe_MinSaldo LOGICAL(1),
  {AUTO_CURRENCY('Waehrung', 'MinSaldo', __table)},
  Pruefe_Maxsaldo LOGICAL(1),
  {AUTO_CURRENCY('Waehrung', 'MaxSaldo', __table)},
  Land_Haushaltsstelle INTEGER(4),
  Land_Ansatz INTEGER(4),
  Land_Finanzkz INTEGER(4),
  Land_Konto INTEGER(4),
  Geloescht LOGICAL(1),
  Afa_Abschr_Dauer CURRENCY,
  Afa_AbschrSachkto_ID REFID,
  Afa_AbDegSachkto_ID REFID,
  Kore_Eingabeart KOREEINGABEART,
  GgktoNichtSteuerbar LOGICAL(1),
  Afa_IndAbschrKto_ID REFID,
  OeNB_Leistungsart_ID REFID,
  OeNB_Leist_Nation_ID REFID,
  OeNB_IstExport LOGICAL(1),
  Afa_Art AFAART,
  {DOUBLE_CURRENCY_DEF('Afa_Teilwert_VJ1')},
  {DOUBLE_CURRENCY_DEF('Afa_Teilwert_VJ2')},
  {DOUBLE_CURRENCY_DEF('Afa_Teilwert_VJ3')},
  KonzSachkonto_ID REFID,
  Konzern_Ktonr DENKONZKTONR,
  Afa_KalkAfaKto_ID REFID,
  NichtVstAbzugsberch LOGICAL(1),
  Lieferart_ID REFID,
  IstSpendenkonto LOGICAL(1),
  EAGliederungWieKtonr CHAR(14),
  Mwst_Nation_Abfragen LOGICAL(1),
  Kammerumlagebefreit LOGICAL(1),
  LSEMerkmalCode CHAR(30),
  LSEMerkmalDavonCode CHAR(30)
)
WITH INDEX (
  Kontonummer: Ktonr UNIQUE MOD,
  Matchcode: Matchcode UNIQUE MOD SEG, Ktonr UNIQUE MOD,
  Nach_Art: Art UNIQUE MOD SEG, ID UNIQUE MOD,
  Art UNIQUE MOD DESC SEG, Land_Haushaltsstelle UNIQUE MOD SEG, Land_Ansatz UNIQUE MOD SEG, Land_Finanzkz UNIQUE MOD SEG, Land_Konto UNIQUE MOD SEG, ID UNIQUE MOD,
  Konzernkontonummer: Konzern_Ktonr UNIQUE MOD SEG, Ktonr UNIQUE MOD,
  EAGliederungWieKtonr UNIQUE MOD SEG, Ktonr UNIQUE MOD,
  LSE_Merkmal: LSEMerkmalCode UNIQUE MOD SEG, LSEMerkmalDavonCode UNIQUE MOD SEG, Ktonr UNIQUE MOD,
  LSEMerkmalDavonCode UNIQUE MOD SEG, Ktonr UNIQUE MOD
);

CREATE TABLE Sachkonto_Gliederung USING 'Sachgl' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Gliederschl_ID REFID,
  Sachkonto_ID REFID,
  SachkGSort INTEGER(4),
  Sachkonto_Ktonr DENKTONR,
  Sachkonto_Art SACHKONTOART,
  Gliederschl_SubRoot INTEGER(4),
  Gliederschl_Root INTEGER(4),
  Gliederschl_Art GLIEDERSCHLART
)
WITH INDEX (
  Nach_Gliederung: Gliederschl_ID MOD SEG, SachkGSort MOD,
  GliederschlDaten: Sachkonto_ID UNIQUE MOD SEG, Gliederschl_ID UNIQUE MOD SEG, Gliederschl_Art UNIQUE MOD,
  Gliederschlroot: Gliederschl_Root UNIQUE MOD SEG, Sachkonto_ID UNIQUE MOD SEG, Gliederschl_Art UNIQUE MOD,
  Nach_SachkontoID: Sachkonto_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Gliederschl_ID UNIQUE MOD SEG, SachkGSort UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Ktr_Gliederung USING 'Ktrgl' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Gliederschl_ID REFID,
  Kostentraeger_ID REFID,
  Kostentraeger_Code DENKST,
  Gliederschl_SubRoot INTEGER(4),
  Gliederschl_Root INTEGER(4),
  Sortierung INTEGER(4)
)
WITH INDEX (
  Nach_Gliederung: Gliederschl_ID MOD SEG, Sortierung MOD,
  GliederschlDaten: Kostentraeger_ID MOD UNIQUE SEG, Gliederschl_ID MOD UNIQUE,
  Kostentraeger_ID UNIQUE MOD SEG, Gliederschl_SubRoot UNIQUE MOD,
  KostentraegerRoot: Kostentraeger_ID UNIQUE MOD SEG, Gliederschl_Root UNIQUE MOD SEG, ID UNIQUE MOD,
  nach_Gliederschl: Gliederschl_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Mwst_Bereich USING 'MwstBer' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(30) (INIT),
  Kammerumlage LOGICAL(1),
  NichtVstAbzugsberch LOGICAL(1)
)
WITH INDEX (
  Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Mwst_Sammelkonto USING 'Mwstsamm' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Nation_ID REFID,
  Mwst_Art MWSTART,
  Steuer_Art STEUERKONTOART,
  Mwst_Bereich_ID REFID,
  Sachkonto_ID REFID,
  EntrDatumEnabled LOGICAL(1),
  Nation_Code DENKCODE,
  Mwst_Bereich_Code DENCODE,
  UVA_Detail_ID REFID
)
WITH INDEX (
  Mwst_Nation: Nation_Code UNIQUE MOD SEG, Mwst_Bereich_Code UNIQUE MOD SEG, Mwst_Art UNIQUE MOD SEG, Steuer_Art UNIQUE MOD
);

CREATE TABLE Saldo_Jahr USING 'Saldojah' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Buchungsjahr_ID REFID,
  Konto_ID REFID,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  {AUTO_CURRENCY('Waehrung', 'EB', __table)},
  {AUTO_CURRENCY('Waehrung', 'Haben_Umsatz', __table)},
  {AUTO_CURRENCY('Waehrung', 'Soll_Umsatz', __table)},
  EB_Automatisch LOGICAL(1) (INIT),
  Fremdwaehrung_ID REFID,
  XXIstEBDatenSatz LOGICAL(1),
  Budgetaufteilung BUDGETAUFTEILUNG (INIT),
  Pers_EBKonto_ID REFID,
  Sach_EBKonto_ID REFID,
  Fristigkeit FRISTIGKEIT (INIT)
)
WITH INDEX (
  Nach_Konto: Konto_ID UNIQUE MOD SEG, Buchungsjahr_ID UNIQUE MOD SEG, Fremdwaehrung_ID UNIQUE MOD,
  Nach_Jahr: Buchungsjahr_ID UNIQUE MOD SEG, Konto_ID UNIQUE MOD SEG, Fremdwaehrung_ID UNIQUE MOD,
  Nach_PersEBKonto: Pers_EBKonto_ID UNIQUE MOD SEG, Buchungsjahr_ID UNIQUE MOD SEG, Fremdwaehrung_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Nach_SachEBKonto: Sach_EBKonto_ID UNIQUE MOD SEG, Buchungsjahr_ID UNIQUE MOD SEG, Fremdwaehrung_ID UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Saldo_Jahr.Waehrung_Auto = aeAutomatisch;
SET DEFAULT Saldo_Jahr.EB_Automatisch = True;
SET DEFAULT Saldo_Jahr.Budgetaufteilung = baZwoelftel;
SET DEFAULT Saldo_Jahr.Fristigkeit = frKurzfristig;

CREATE TABLE Saldo_Monat USING 'Saldomon' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Konto_ID REFID,
  Monat MONAT,
  Jahr JAHR,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  {AUTO_CURRENCY('Waehrung', 'Soll_Umsatz', __table)},
  {AUTO_CURRENCY('Waehrung', 'Haben_Umsatz', __table)},
  Fremdwaehrung_ID REFID,
  {DOUBLE_CURRENCY_DEF('Budget')}
)
WITH INDEX (
  Nach_Konto: Konto_ID UNIQUE MOD SEG, Jahr UNIQUE MOD SEG, Monat UNIQUE MOD SEG, Fremdwaehrung_ID UNIQUE MOD,
  Nach_Datum: Jahr UNIQUE MOD SEG, Monat UNIQUE MOD SEG, Konto_ID UNIQUE MOD SEG, Fremdwaehrung_ID UNIQUE MOD
);
SET DEFAULT Saldo_Monat.Waehrung_Auto = aeAutomatisch;

CREATE TABLE Kore_Saldo_Monat USING 'Koremon' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Kst_ID REFID,
  Profitcenter_ID REFID,
  Ktr_ID REFID,
  Koart_ID REFID,
  Monat MONAT,
  Jahr JAHR,
  {DOUBLE_CURRENCY_DEF('Saldo_HF')},
  {DOUBLE_CURRENCY_DEF('Saldo_BF')},
  {DOUBLE_CURRENCY_DEF('Saldo_UF')},
  {DOUBLE_CURRENCY_DEF('Saldo_WF')},
  {DOUBLE_CURRENCY_DEF('Saldo_HV')},
  {DOUBLE_CURRENCY_DEF('Saldo_BV')},
  {DOUBLE_CURRENCY_DEF('Saldo_UV')},
  {DOUBLE_CURRENCY_DEF('Saldo_WV')},
  {DOUBLE_CURRENCY_DEF('Budget')},
  {DOUBLE_CURRENCY_DEF('Budget_W')},
  Menge_HF CURRENCY,
  Menge_BF CURRENCY,
  Menge_UF CURRENCY,
  Menge_WF CURRENCY,
  Menge_HV CURRENCY,
  Menge_BV CURRENCY,
  Menge_UV CURRENCY,
  Menge_WV CURRENCY,
  Menge_Budget CURRENCY,
  Menge_Budget_W CURRENCY,
  Budgetaufteilung KOREBUDGETAUFTEILUNG (INIT)
)
WITH INDEX (
  Kst_Koart: Kst_ID UNIQUE MOD ANYNULL SEG, Koart_ID UNIQUE MOD ANYNULL SEG, Jahr UNIQUE MOD ANYNULL SEG, Monat UNIQUE MOD ANYNULL SEG, Profitcenter_ID UNIQUE MOD ANYNULL,
  Ktr_Koart: Ktr_ID UNIQUE MOD ANYNULL SEG, Koart_ID UNIQUE MOD ANYNULL SEG, Jahr UNIQUE MOD ANYNULL SEG, Monat UNIQUE MOD ANYNULL SEG, Profitcenter_ID UNIQUE MOD ANYNULL,
  Koart_Monat: Koart_ID UNIQUE MOD SEG, Jahr UNIQUE MOD SEG, Monat UNIQUE MOD SEG, Profitcenter_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Monat_Koart: Jahr UNIQUE MOD SEG, Monat UNIQUE MOD SEG, Koart_ID UNIQUE MOD SEG, Profitcenter_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  Kst_Monat: Kst_ID UNIQUE MOD ANYNULL SEG, Jahr UNIQUE MOD ANYNULL SEG, Monat UNIQUE MOD ANYNULL SEG, Koart_ID UNIQUE MOD ANYNULL SEG, Profitcenter_ID UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL,
  Ktr_Monat: Ktr_ID UNIQUE MOD ANYNULL SEG, Jahr UNIQUE MOD ANYNULL SEG, Monat UNIQUE MOD ANYNULL SEG, Koart_ID UNIQUE MOD ANYNULL SEG, Profitcenter_ID UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL
);
SET DEFAULT Kore_Saldo_Monat.Budgetaufteilung = bakZwoelftel;

CREATE TABLE Gliederung_Menge USING 'KoartGlM' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  GliederS_ID REFID,
  Monat MONAT,
  Jahr JAHR,
  Menge CURRENCY
)
WITH INDEX (
  GliederS_ID UNIQUE MOD SEG, Jahr UNIQUE MOD SEG, Monat UNIQUE MOD
);

CREATE TABLE UVA USING 'Uva' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Hausfinanzamt_ID REFID,
  Mwst_Periode INTEGER(4),
  Gedruckt LOGICAL(1),
  Berichtigung LOGICAL(1),
  Buchungen_fixiert LOGICAL(1),
  Ust_Betrag CURRENCY,
  Vst_Betrag CURRENCY,
  Berechnet_am DATE,
  Vst_Umb_JouHead_ID REFID,
  Ust_Umb_JouHead_ID REFID,
  Druck_Datum DATE,
  Druck_Zeit TIME,
  Umgebucht LOGICAL(1),
  Kam_Umb_JouHead_ID REFID,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (SFX AUTO_FLAG, INIT),
  {AUTO_CURRENCY('Waehrung', 'Selbstbem1', __table)},
  {AUTO_CURRENCY('Waehrung', 'Selbstbem2', __table)},
  {AUTO_CURRENCY('Waehrung', 'Selbstbem3', __table)},
  {AUTO_CURRENCY('Waehrung', 'Selbstbem4', __table)},
  {AUTO_CURRENCY('Waehrung', 'Selbstbem5', __table)},
  {AUTO_CURRENCY('Waehrung', 'Selbstbem6', __table)},
  {AUTO_CURRENCY('Waehrung', 'Selbstbem7', __table)},
  {AUTO_CURRENCY('Waehrung', 'Selbstbem8', __table)},
  SelbstbemKennz1_ID REFID,
  SelbstbemKennz2_ID REFID,
  SelbstbemKennz3_ID REFID,
  SelbstbemKennz4_ID REFID,
  SelbstbemKennz5_ID REFID,
  SelbstbemKennz6_ID REFID,
  SelbstbemKennz7_ID REFID,
  SelbstbemKennz8_ID REFID,
  Selbstbem1_Von DATE,
  Selbstbem2_Von DATE,
  Selbstbem3_Von DATE,
  Selbstbem4_Von DATE,
  Selbstbem5_Von DATE,
  Selbstbem6_Von DATE,
  Selbstbem7_Von DATE,
  Selbstbem8_Von DATE,
  Selbstbem1_Bis DATE,
  Selbstbem2_Bis DATE,
  Selbstbem3_Bis DATE,
  Selbstbem4_Bis DATE,
  Selbstbem5_Bis DATE,
  Selbstbem6_Bis DATE,
  Selbstbem7_Bis DATE,
  Selbstbem8_Bis DATE,
  Uebertragung LOGICAL(1),
  Uebertragung_Text CHAR(254),
  Uebertragung_Betrag CURRENCY,
  Rueckzahlung LOGICAL(1),
  Rueckzahlung_Betrag CURRENCY,
  Rueckzahlung_Name CHAR(50),
  Rueckzahlung_Kontonr BANKKTONR,
  Rueckzahlung_IBAN BANKKTONR,
  Ruechzahlung_Bank_ID REFID,
  Rueck_Kontoverbinung KONTOVERBINDUNG,
  IchUebermittleRechn LOGICAL(1),
  MitU31 LOGICAL(1),
  MitUserBetrag LOGICAL(1),
  {AUTO_CURRENCY('Waehrung', 'UserBetrag', __table)},
  ZM_Gedruckt LOGICAL(1),
  ZM_Druck_Datum DATE,
  ZM_Druck_Zeit TIME,
  Bezahlt LOGICAL(1),
  Methode INTEGER(4)
)
WITH INDEX (
  Periode: Hausfinanzamt_ID UNIQUE MOD SEG, Mwst_Periode UNIQUE MOD
);
SET DEFAULT UVA.Waehrung_Auto = aeAutomatisch;
SET DEFAULT UVA.Rueck_Kontoverbinung = kvBlz;

CREATE TABLE Zahlungsverkehr USING 'Jouzaver' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Bezeichnung CHAR(50),
  Status ZAHLUNGSTATUS,
  ZahlungsverkehrModus ZVMODUS,
  ZV_Zahlart ZV_ZAHLART,
  Datum DATE,
  Hausbank_ID REFID,
  FindIt INTEGER(4),
  Gebucht LOGICAL(1),
  Interchange_Rf CHAR(14),
  Erstellungsdatum DATE,
  Durchfuehrungsdatum DATE,
  Nachrichten_Nr CHAR(35),
  Bestandskontroll_Nr1 CHAR(16),
  Bestandskontroll_Nr2 CHAR(16),
  Sortiert_Nach SORTIERTNACH,
  UNDO_Status ZAHLUNGSTATUS,
  Anz_OP_Pro_Zeile INTEGER(4),
  {DOUBLE_CURRENCY_DEF('SummeZahlung')},
  {DOUBLE_CURRENCY_DEF('SummeSkonto')},
  {DOUBLE_CURRENCY_DEF('SummeGebucht')},
  Anz_Zeilen INTEGER(4),
  Anz_Zeilen_Gebucht INTEGER(4),
  HFU_Datum DATE,
  HFU_Zeit TIME
)
WITH INDEX (
  Vorschlaege: ZahlungsverkehrModus UNIQUE MOD ANYNULL SEG, Status UNIQUE MOD ANYNULL SEG, Datum UNIQUE MOD DESC ANYNULL SEG, Gebucht UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD DESC ANYNULL,
  Vorschlaege_Datum: ZahlungsverkehrModus UNIQUE MOD ANYNULL SEG, Datum UNIQUE MOD DESC ANYNULL SEG, Gebucht UNIQUE MOD ANYNULL(1) SEG, ID UNIQUE MOD DESC ANYNULL,
  Alle: Datum UNIQUE MOD DESC SEG, ID UNIQUE MOD DESC,
  ZahlungsverkehrModus UNIQUE MOD SEG, Status UNIQUE MOD SEG, Datum UNIQUE MOD SEG, ID UNIQUE MOD,
  FindIt UNIQUE MOD SEG, ZV_Zahlart UNIQUE MOD
);
SET DEFAULT Zahlungsverkehr.Status = zsVorschlag;
SET DEFAULT Zahlungsverkehr.ZahlungsverkehrModus = zvZahlung;
SET DEFAULT Zahlungsverkehr.ZV_Zahlart = zzOhne;
SET DEFAULT Zahlungsverkehr.Sortiert_Nach = snKtonr;
SET DEFAULT Zahlungsverkehr.UNDO_Status = zsVorschlag;

CREATE TABLE ZahlungsverkehrZeile USING 'JouverZe' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Zahlungsverkehr_ID REFID,
  Konto_ID REFID,
  Waehrung_ID REFID,
  Status ZAHLUNGSTATUS,
  Adresse_Bank_ID REFID,
  Spesen_Zu_Lasten SPESENZULASTEN,
  Df_Auslandsueberw DURCHFDERUEBERW,
  Dringend LOGICAL(1),
  Scheck_Sendung SCHECKSENDUNG,
  Bankgeschaeft_Kz BANKGESCHAEFTKZ,
  Bankgeschaeft_Rf CHAR(16),
  Zahlungs_Titel ZAHLUNGSTITEL,
  Sonstiger_ZG_1 CHAR(35),
  Sonstiger_ZG_2 CHAR(35),
  Sonstiger_ZG_3 CHAR(35),
  Sonstiger_ZG_4 CHAR(35),
  Umsatz_Pos_Nr CHAR(4),
  AbrechnungsWEH_ID REFID,
  Sortierung CHAR(35),
  Zeilennummer INTEGER(4) (INIT),
  Kundendaten CHAR(35),
  SEPA_SequenceType CHAR(4),
  SEPA_Mandatsreferenz CHAR(35),
  SEPA_MandatDatum DATE,
  SEPA_GlaeubigerIdent CHAR(35),
  Automatikzeile LOGICAL(1),
  ZahlZeileDaten_ID REFID,
  Finazamtszahlung INTEGER(1),
  AB_Code CODE,
  AB_Nation_ISO_Code KCODE,
  AB_BANK_Code CODE,
  AB_BANK_Blz CHAR(11),
  AB_BANK_Swiftcode CHAR(15),
  AB_Bankkonto BANKKTONR,
  AB_Kontoverbindung KONTOVERBINDUNG,
  AB_Bankkontoeingart BANKKONTOEINGABEART,
  AB_BIK_Code CHAR(20),
  AB_KtonrBeiClgStel CHAR(30),
  AB_Aviso_Druck LOGICAL(1),
  Verwendungszweck NOTE(512)
)
WITH INDEX (
  Konto: Zahlungsverkehr_ID UNIQUE MOD SEG, Konto_ID UNIQUE MOD SEG, Adresse_Bank_ID UNIQUE MOD SEG, Waehrung_ID UNIQUE MOD SEG, Zeilennummer UNIQUE MOD,
  Drucken: Konto_ID UNIQUE MOD SEG, Zahlungsverkehr_ID UNIQUE MOD SEG, Waehrung_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  EB_IDX: Zahlungsverkehr_ID UNIQUE MOD SEG, Waehrung_ID UNIQUE MOD SEG, Df_Auslandsueberw UNIQUE MOD SEG, AbrechnungsWEH_ID UNIQUE MOD SEG, Bankgeschaeft_Kz UNIQUE MOD SEG, ID UNIQUE MOD,
  Sortiert: Zahlungsverkehr_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, Adresse_Bank_ID UNIQUE MOD SEG, Waehrung_ID UNIQUE MOD SEG, Zeilennummer UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT ZahlungsverkehrZeile.Status = zsVorschlag;
SET DEFAULT ZahlungsverkehrZeile.Spesen_Zu_Lasten = zlBeide;
SET DEFAULT ZahlungsverkehrZeile.Df_Auslandsueberw = dfStandard;
SET DEFAULT ZahlungsverkehrZeile.Scheck_Sendung = ssEingeschrieben;
SET DEFAULT ZahlungsverkehrZeile.Bankgeschaeft_Kz = bkOhne;
SET DEFAULT ZahlungsverkehrZeile.Zahlungs_Titel = ztImportTransit;
SET DEFAULT ZahlungsverkehrZeile.Zeilennummer = 1;
SET DEFAULT ZahlungsverkehrZeile.AB_Kontoverbindung = kvBlz;
SET DEFAULT ZahlungsverkehrZeile.AB_Bankkontoeingart = beKontonummer;

CREATE TABLE ZahlungsZeileDetail USING 'JouverZd' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  ZahlungsZeile_ID REFID,
  OP_Header_ID REFID,
  OP_Bewegung_ID REFID,
  OP_Bew_Skonto_ID REFID,
  OP_Bew_KursD_ID REFID,
  OP_Bew_Sonder_ID REFID,
  Sonder_Konto_ID REFID,
  Mahnbetrag CURRENCY,
  Mahnstufe INTEGER(4),
  OPFindIt INTEGER(4),
  Faellig_Am DATE,
  OP_Projektnummer DENMATCHCODE,
  Faelligkeitsart FAELLIGKEITSART,
  GKKOrigZVZD_ID REFID,
  GKK20Prozent LOGICAL(1),
  GKK5Prozent LOGICAL(1),
  GKKEdit_MBenutzer_ID REFID,
  GKKEdit_Datum DATE,
  GKKEdit_Zeit TIME
)
WITH INDEX (
  ZahlungsZeile_ID UNIQUE MOD SEG, ID UNIQUE MOD,
  ZahlungsZeile_ID UNIQUE MOD SEG, Faellig_Am UNIQUE MOD SEG, ID UNIQUE MOD,
  ZahlungsZeile_ID UNIQUE MOD SEG, OP_Projektnummer UNIQUE MOD SEG, Faellig_Am UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT ZahlungsZeileDetail.Faelligkeitsart = faNetto;

CREATE TABLE TmpLieferantOP USING 'TmpLiOP' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  OP_Header_ID REFID,
  Konto_ID REFID,
  ZVModus ZVMODUS,
  Bezeichnung CHAR(50),
  Datum DATE,
  KontoNr KTONR,
  Bereich_Code CODE,
  ZV_Zahlart ZV_ZAHLART
)
WITH INDEX (
  Nach_Bezeichnung: ZVModus UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, Datum UNIQUE MOD SEG, ID UNIQUE MOD,
  Nach_Datum: ZVModus UNIQUE MOD SEG, Datum UNIQUE MOD SEG, KontoNr UNIQUE MOD SEG, ID UNIQUE MOD,
  Nach_KontoNr: ZVModus UNIQUE MOD SEG, KontoNr UNIQUE MOD SEG, Datum UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT TmpLieferantOP.ZVModus = zvZahlung;
SET DEFAULT TmpLieferantOP.ZV_Zahlart = zzOhne;

CREATE TABLE Waelzen_Umlegen_Von USING 'WaelzUmV' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Bezeichnung CHAR(40),
  Profitcenter_ID REFID,
  Kostenstelle_ID REFID,
  Kostenart_ID REFID,
  ExtEAGld_Koart_ID REFID,
  ExtSubEAGldKoart_ID REFID,
  Umlegen LOGICAL(1),
  Monat MONAT,
  Jahr JAHR,
  Betrageingabeart BETRAGEINGABEART,
  Sortierung INTEGER(4),
  Hierarchie_Code DENCODE,
  KoartTyp KOARTTYP2,
  SammelKostenart_ID REFID,
  ExterneUID CHAR(15),
  Gruppe CHAR(15) (INIT),
  BuchenMitKoartTyp KOARTTYP2 (INIT),
  Mengeneinheit_ID REFID,
  Vorlage_ID REFID,
  IstVorlage LOGICAL(1),
  AufteilungKoart_ID REFID,
  ExtEAGld_AKoart_ID REFID,
  ExtSubEAGldAKoart_ID REFID,
  Aktiv LOGICAL(1) (INIT),
  AufteilungJahreswert LOGICAL(1),
  ExtEAGld_Kst_ID REFID,
  ExtSubEAGld_Kst_ID REFID,
  Kore_Buchungstext NOTE(1024)
)
WITH INDEX (
  Monat: IstVorlage UNIQUE MOD SEG, Umlegen UNIQUE MOD SEG, Jahr UNIQUE MOD SEG, Monat UNIQUE MOD SEG, Hierarchie_Code UNIQUE MOD SEG, Gruppe UNIQUE MOD SEG, Kostenstelle_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Waelzen_Umlegen_Von.Betrageingabeart = beBetrag;
SET DEFAULT Waelzen_Umlegen_Von.KoartTyp = ka2Fix;
SET DEFAULT Waelzen_Umlegen_Von.Gruppe = 'A';
SET DEFAULT Waelzen_Umlegen_Von.BuchenMitKoartTyp = ka2Beides;
SET DEFAULT Waelzen_Umlegen_Von.Aktiv = True;

CREATE TABLE Waelzen_Umlegen_Nach USING 'WaelzUmN' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Profitcenter_ID REFID,
  Kostenstelle_ID REFID,
  Kostenart_ID REFID,
  Kostentraeger_ID REFID,
  {DOUBLE_CURRENCY_DEF('Betrag')},
  Prozent CURRENCY,
  Faktor CURRENCY,
  Von_ID REFID,
  Menge Currency,
  Zusatzfeld1_ID REFID,
  Zusatzfeld2_ID REFID,
  Zusatzfeld3_ID REFID,
  Zusatzfeld4_ID REFID
)
WITH INDEX (
  Von_ID UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Sachkonto_Kst USING 'Sachkst' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Sachkonto_ID REFID,
  Profitcenter_ID REFID,
  Kostenstelle_ID REFID,
  Kostenart_ID REFID,
  Art KOARTVERW (INIT),
  Kostentraeger_ID REFID,
  Aufteilungsart AUFTEILUNG,
  Wert CURRENCY,
  Zusatzfeld1_ID REFID,
  Zusatzfeld2_ID REFID,
  Zusatzfeld3_ID REFID,
  Zusatzfeld4_ID REFID
)
WITH INDEX (
  Sachkonto: Sachkonto_ID UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Sachkonto_Kst.Art = kvStamm;
SET DEFAULT Sachkonto_Kst.Aufteilungsart = atProzent;

CREATE TABLE Benutzer_Taetigkeit USING 'BTaetig' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Benutzer_ID REFID,
  Taetigkeit TAETIGKEIT,
  Any_ID INTEGER(4),
  ProcessUID INTEGER(4),
  Any_Text NOTE(1024)
)
WITH INDEX (
  Taetigkeit UNIQUE MOD SEG, Benutzer_ID UNIQUE MOD SEG, Any_ID UNIQUE MOD,
  Taetigkeit MOD SEG, Any_ID MOD
);
SET DEFAULT Benutzer_Taetigkeit.Taetigkeit = taZahlung;

CREATE TABLE Mahnung_Text USING 'MahnText' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Sprache_ID REFID,
  Sprache_Code DENKCODE,
  Mahnart_ID REFID,
  Mahnstufe INTEGER(2),
  Mahntext_Art MAHNTEXTART,
  Text {RTF(RTF_TEXT_SIZE)}
)
WITH INDEX (
  Mahnart_ID UNIQUE MOD SEG, Mahnstufe UNIQUE MOD SEG, Sprache_Code UNIQUE MOD SEG, Mahntext_Art UNIQUE MOD
);
SET DEFAULT Mahnung_Text.Mahntext_Art = maKopf;

CREATE TABLE Sammelimport USING 'ImportS' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(40),
  Stammimport_1_ID REFID,
  Stammimport_2_ID REFID,
  Stammimport_3_ID REFID,
  Stammimport_4_ID REFID,
  Stammimport_5_ID REFID,
  BewImport CHAR(50),
  BewImport_Format CHAR(50),
  BewImport_Dateiname CHAR(254)
)
WITH INDEX (
  Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Sachkonto_Kennzahlen USING 'Sachgl2' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Gliederschl_ID REFID,
  Sachkonto_ID REFID,
  Sachkonto_Ktonr DENKTONR,
  Sachkonto_Art SACHKONTOART,
  Gliederschl_SubRoot INTEGER(4),
  Gliederschl_Root INTEGER(4),
  Sortierung INTEGER(4),
  Gliederschl_Art GLIEDERSCHLART,
  Vorzeichenverkehrt LOGICAL(1)
)
WITH INDEX (
  Nach_Gliederung: Gliederschl_ID MOD SEG, Sortierung MOD,
  GliederschlDaten: Sachkonto_ID UNIQUE MOD SEG, Gliederschl_ID UNIQUE MOD SEG, Gliederschl_Art UNIQUE MOD,
  Sachkonto_ID UNIQUE MOD SEG, Gliederschl_SubRoot UNIQUE MOD SEG, Gliederschl_Art UNIQUE MOD,
  SachkontoRoot: Sachkonto_ID UNIQUE MOD SEG, Gliederschl_Root UNIQUE MOD SEG, ID UNIQUE MOD,
  nach_Gliederschl: Gliederschl_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE GS_Betrieb USING 'GSBetrie' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(40),
  Sammelkonto_ID REFID,
  Getraenkesteuer_ID REFID,
  Eissteuer_ID REFID,
  Bedienung_ID REFID
)
WITH INDEX (
  Code UNIQUE MOD
);

CREATE TABLE GS_Sparte USING 'GSSparte' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Erloes_Ktonr KTONR,
  Bezeichnung CHAR(40),
  Getraenkeart GETRAENKEART,
  Getraenkesteuer CURRENCY,
  Eissteuer CURRENCY,
  Bedienung_1 CURRENCY,
  Bedienung_2 CURRENCY
)
WITH INDEX (
  Code UNIQUE MOD,
  Getraenkesteuer: Getraenkesteuer UNIQUE MOD SEG, Getraenkeart UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD,
  Erloes_Ktonr UNIQUE MOD
);

CREATE TABLE Projekt USING 'Projekt' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Konto_ID REFID,
  Nummer MATCHCODE,
  Bezeichnung CHAR(40)
)
WITH INDEX (
  Nummer: Konto_ID UNIQUE MOD SEG, Nummer UNIQUE MOD,
  Bezeichnung: Konto_ID UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE AfaBuchung USING 'AfaBuch' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Belegdatum DATE (NOT NULL),
  Buchungsjahr_ID REFID,
  JouHead_ID REFID (NOT NULL),
  OrigSachkonto_ID REFID
)
WITH INDEX (
  Buchungsjahr: Buchungsjahr_ID UNIQUE MOD SEG, JouHead_ID UNIQUE MOD,
  Belegdatum: Belegdatum UNIQUE MOD SEG, JouHead_ID UNIQUE MOD
);

CREATE TABLE ErwGliederung USING 'ErwGld' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Vorgaenger_ID REFID,
  Code CODE,
  Sortierung Integer(4),
  Art ERWGLIEDERUNGART,
  Bezeichnung CHAR(40),
  IstRoot LOGICAL(1),
  Profitcenter_ID REFID,
  Kostenstelle_ID REFID,
  Kostentraeger_ID REFID,
  Kostenart_ID REFID,
  Konto_ID REFID,
  Gliederschluessel_ID REFID,
  Include_ID REFID,
  Sichtbar LOGICAL(1),
  Variablenname CHAR(10),
  InterneOptionen CHAR(100),
  OriginalDaten LOGICAL(1),
  OriginalRTF LOGICAL(1),
  Daten_Teil1 Char(254),
  RTFDaten_Teil1 NOTE(2048)
)
WITH INDEX (
  Code: Code UNIQUE MOD ANYNULL SEG, IstRoot UNIQUE MOD ANYNULL
);

CREATE TABLE ErwGliederungDaten USING 'ErwGldD' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ErwGliederung_ID, Segment),
  ErwGliederung_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(1024)
);

CREATE TABLE ErwGliederRTFDaten USING 'ErwGldRD' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ErwGliederung_ID, Segment),
  ErwGliederung_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(1024)
);

CREATE TABLE ErwGliederungExport USING 'ErwGExp' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(50) (INIT),
  Standard LOGICAL(1)
)
WITH INDEX (
  Code: Standard UNIQUE MOD SEG, Code UNIQUE MOD,
  Bezeichnung: Standard UNIQUE MOD SEG, Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE ErwGldExportDaten USING 'ErwGExpD' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ErwGldExp_ID, Segment),
  ErwGldExp_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(4096)
);

CREATE TABLE Zahlungseingang USING 'ZahlEin' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Hausbank_ID REFID,
  Adresse CHAR(200),
  BankKtonr CHAR(30),
  BLZ CHAR(30),
  Eigene_BankKtonr CHAR(30),
  Eigene_BLZ CHAR(30),
  Kundendaten CHAR(30),
  BuchDatum DATE,
  Betrag CURRENCY,
  Skonto CURRENCY,
  OP_Datum DATE,
  OP_Nummer CHAR(20),
  Waehrung_ID REFID,
  Belegnummer CHAR(30),
  UmsatzType CHAR(1),
  Status INTEGER(4),
  Dateiname CHAR(190),
  DateiTyp CHAR(20),
  UniqueFileIdent INTEGER(4),
  Bearbeitet LOGICAL(1),
  Konto_ID REFID,
  Buchungstext CHAR(250),
  Zahlungsverkehr_ID REFID,
  ExterneUID CHAR(15),
  SplitEinzelnBuchen LOGICAL(1),
  SaldoVortrag CURRENCY,
  HatSaldoVortrag LOGICAL(1),
  IstVorlage LOGICAL(1),
  Ist_IBAN_BIC LOGICAL(1),
  Eigene_Ist_IBAN_BIC LOGICAL(1),
  VorlageBetragAbwProz CURRENCY,
  Vorlage_ID REFID,
  LetzteBetragUebern DATE,
  ZEGruppe_ID REFID,
  ZEGruppe_Code DENMATCHCODE,
  VIP_Vorlage LOGICAL(1),
  Spende LOGICAL(1),
  FW_Betrag CURRENCY,
  F_Waehrung_ID REFID,
  LetzteVerwendung DATE,
  Verwendungszweck NOTE(2048)
)
WITH INDEX (
  Nummer: IstVorlage UNIQUE MOD SEG, Hausbank_ID UNIQUE MOD SEG, Belegnummer UNIQUE MOD SEG, BuchDatum UNIQUE MOD SEG, ID UNIQUE MOD,
  Datum: IstVorlage UNIQUE MOD SEG, Hausbank_ID UNIQUE MOD SEG, BuchDatum UNIQUE MOD SEG, Belegnummer UNIQUE MOD SEG, ID UNIQUE MOD,
  Dateiname: IstVorlage UNIQUE MOD SEG, UniqueFileIdent UNIQUE MOD SEG, Belegnummer UNIQUE MOD SEG, BuchDatum UNIQUE MOD SEG, ID UNIQUE MOD,
  Bezeichnung: IstVorlage UNIQUE MOD SEG, Hausbank_ID UNIQUE MOD SEG, ZEGruppe_Code UNIQUE MOD SEG, Dateiname UNIQUE MOD SEG, Belegnummer UNIQUE MOD SEG, BuchDatum UNIQUE MOD SEG, ID UNIQUE MOD,
  Betrag: IstVorlage UNIQUE MOD SEG, Hausbank_ID UNIQUE MOD SEG, ZEGruppe_Code UNIQUE MOD SEG, Betrag UNIQUE MOD SEG, Belegnummer UNIQUE MOD SEG, BuchDatum UNIQUE MOD SEG, ID UNIQUE MOD,
  Gruppe_Nummer: IstVorlage UNIQUE MOD SEG, Hausbank_ID UNIQUE MOD SEG, ZEGruppe_Code UNIQUE MOD SEG, Belegnummer UNIQUE MOD SEG, BuchDatum UNIQUE MOD SEG, ID UNIQUE MOD,
  Letzte_Verwendung: IstVorlage UNIQUE MOD SEG, Hausbank_ID UNIQUE MOD SEG, LetzteVerwendung UNIQUE MOD SEG, Belegnummer UNIQUE MOD SEG, BuchDatum UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE ZahlungseingangOP USING 'ZahlEinS' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Zahlungseingang_ID REFID,
  ZahlungseingangOP_ID REFID,
  Sortierung INTEGER(4),
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (INIT, SFX AUTO_FLAG),
  {AUTO_CURRENCY('Waehrung', 'Betrag', __table)},
  {AUTO_CURRENCY('Waehrung', 'Skonto', __table)},
  Konto_ID REFID,
  OP_Nummer CHAR(20),
  OP_Datum DATE,
  OP_Projekt MATCHCODE,
  {AUTO_CURRENCY('Waehrung', 'OP_OrigOffen', __table)},
  NeuerOP LOGICAL(1),
  NeuerOPAusglkonto_ID REFID,
  NeuerOPAusglSoll LOGICAL(1),
  NeuerOPAusglText CHAR(200),
  Akonto_UVA_Detail_ID REFID,
  Akonto_Mwst_SKto_ID REFID,
  Akonto_Mwst_Prozent Currency,
  Profitcenter_ID REFID,
  Kostenstelle_ID REFID,
  Kostentraeger_ID REFID,
  Kostenart_ID REFID,
  UmlageNachKst_ID REFID,
  Mwst_Prozent Currency,
  Zusatzfeld1_ID REFID,
  Zusatzfeld2_ID REFID,
  Zusatzfeld3_ID REFID,
  Zusatzfeld4_ID REFID,
  OP_Konto_ID REFID,
  Spender_ID REFID,
  Fix_Betrag LOGICAL(1),
  Hausfinanzamt_ID REFID,
  Mwst_Bereich_ID REFID,
  Mwst_Nation_ID REFID,
  Lieferart_ID REFID,
  UIDNR CHAR(20),
  NichtVstAbzugsberch LOGICAL(1),
  Buchungstext CHAR(250)
)
WITH INDEX (
  Zahlungseingang_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT ZahlungseingangOP.Waehrung_Auto = aeAutomatisch;

CREATE TABLE Ratenkonfiguration USING 'RatenCfg' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Zahlungsbed_ID REFID,
  Bezeichnung CHAR(40),
  AnzahlRaten INTEGER(4),
  AnzahlVariabel LOGICAL(1),
  {DOUBLE_CURRENCY_DEF('ErsteRate')},
  {DOUBLE_CURRENCY_DEF('Rate')},
  {DOUBLE_CURRENCY_DEF('LetzteRate')},
  ErsteRate_Prozent CURRENCY,
  Rate_Prozent CURRENCY,
  LetzteRate_Prozent CURRENCY,
  ErsteRateDatumRel INTEGER(4),
  RateAlleXMonate INTEGER(4),
  RateAlleXTage INTEGER(4),
  RestbetragAmAnfang LOGICAL(1),
  RateAmMonatsletzten LOGICAL(1),
  RateZurMonatsmitte LOGICAL(1),
  RatenManuell LOGICAL(1),
  RundungsdiffAuft LOGICAL(1),
  Zinssatz CURRENCY,
  ErsteRateWieRechnung LOGICAL(1)
)
WITH INDEX (
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE RatenkonfigurationOP USING 'RatenOP' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  OPHeader_ID REFID,
  Bezeichnung CHAR(40),
  AnzahlRaten INTEGER(4),
  AnzahlVariabel LOGICAL(1),
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (INIT, SFX AUTO_FLAG),
  {AUTO_CURRENCY('Waehrung', 'ErsteRate', __table)},
  {AUTO_CURRENCY('Waehrung', 'Rate', __table)},
  {AUTO_CURRENCY('Waehrung', 'LetzteRate', __table)},
  ErsteRate_Prozent CURRENCY,
  Rate_Prozent CURRENCY,
  LetzteRate_Prozent CURRENCY,
  ErsteRateDatumRel INTEGER(4),
  RateAlleXMonate INTEGER(4),
  RateAlleXTage INTEGER(4),
  RestbetragAmAnfang LOGICAL(1),
  RateAmMonatsletzten LOGICAL(1),
  RateZurMonatsmitte LOGICAL(1),
  RatenManuell LOGICAL(1),
  RundungsdiffAuft LOGICAL(1),
  Zinssatz CURRENCY,
  ErsteRateDatumAktiv LOGICAL(1),
  ErsteRateWieRechnung LOGICAL(1)
)
WITH INDEX (
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT RatenkonfigurationOP.Waehrung_Auto = aeAutomatisch;

CREATE TABLE RatenkonfOPDetail USING 'RatenOPD' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  RatenOP_ID REFID,
  Sortierung INTEGER(4),
  Datum DATE,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (INIT, SFX AUTO_FLAG),
  {AUTO_CURRENCY('Waehrung', 'Rate', __table)},
  Mahnstufe INTEGER(2),
  Fixiert LOGICAL(1)
)
WITH INDEX (
  Sortierung: RatenOP_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD,
  Datum: Datum UNIQUE MOD SEG, RatenOP_ID UNIQUE MOD
);
SET DEFAULT RatenkonfOPDetail.Waehrung_Auto = aeAutomatisch;

CREATE TABLE Selbstbemkennzeichen USING 'Selbstbe' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Short CHAR(10) (UPCASE, INIT),
  Text CHAR(100),
  Intern LOGICAL(1),
  Geloescht LOGICAL(1),
  XMLNegativ LOGICAL(1),
  XMLNull LOGICAL(1),
  XMLCode CHAR(10)
)
WITH INDEX (
  Short UNIQUE MOD
);

CREATE TABLE Mengeneinheit USING 'Meh' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Kurzbezeichnung CHAR(5) (INIT),
  Bezeichnung CHAR(30)
)
WITH INDEX (
  Code UNIQUE MOD,
  Kurzbezeichnung UNIQUE MOD
);

CREATE TABLE OeNB_Leistungsart USING 'OnBLeist' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(200) (INIT),
  GueltigVon DATE,
  GueltigBis DATE
)
WITH INDEX (
  Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Standort USING 'standort' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KCODE,
  Bezeichnung CHAR(50),
  Adresse_ID REFID,
  Adressematchcode DENMATCHCODE
)
WITH INDEX (
  Code UNIQUE MOD,
  Adresse: Adressematchcode UNIQUE MOD SEG, Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE WaehrungKurs USING 'WaehKurs' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Waehrung_ID REFID,
  Ab_Datum DATE,
  Faktor WEHFAKTOR,
  Ankaufskurs FLOAT(8),
  Verkaufskurs FLOAT(8),
  Zollwertkurs FLOAT(8),
  Eurokurs FLOAT(8)
)
WITH INDEX (
  Waehrung_Datum: Waehrung_ID UNIQUE MOD SEG, Ab_Datum UNIQUE MOD,
  Datum_Waehrung: Ab_Datum UNIQUE MOD SEG, Waehrung_ID UNIQUE MOD
);
SET DEFAULT WaehrungKurs.Faktor = wfEins;

CREATE TABLE KonzernSachkonto USING 'KonzSach' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Ktonr KONZKTONR (UPCASE),
  Matchcode MATCHCODE,
  Art SACHKONTOART,
  Bezeichnung CHAR(80),
  AlternativBez CHAR(80)
)
WITH INDEX (
  Kontonummer: Ktonr UNIQUE MOD,
  Matchcode: Matchcode UNIQUE MOD SEG, Ktonr UNIQUE MOD,
  Nach_Art: Art UNIQUE MOD SEG, Ktonr UNIQUE MOD
);
SET DEFAULT KonzernSachkonto.Art = saBestand;

CREATE TABLE KonzernKostenart USING 'KonKoart' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KONZKOARTCODE,
  Art KOARTTYP (INIT),
  Bezeichnung CHAR(80),
  AlternativBez CHAR(80)
)
WITH INDEX (
  Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, Code UNIQUE MOD,
  Nach_Art: Art UNIQUE MOD SEG, Code UNIQUE MOD
);
SET DEFAULT KonzernKostenart.Art = kaFix;

CREATE TABLE KonzernkontoUmsatz USING 'KonzKUms' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Konto_ID REFID,
  Ktonr KTONR,
  Kontoart KONTOART
)
WITH INDEX (
  Nach_Kontoart: Kontoart UNIQUE MOD SEG, Ktonr UNIQUE MOD
);
SET DEFAULT KonzernkontoUmsatz.Kontoart = kaKundenkonto;

CREATE TABLE Profitcenter USING 'ProfitC' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KORECODE,
  Bezeichnung CHAR(80) (INIT),
  Geloescht LOGICAL(1),
  Verantwortlicher CHAR(50),
  Text_1 CHAR(100)
)
WITH INDEX (
  Code UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE KoreZusatzfeld1 USING 'KoreZus1' + VersionExt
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

CREATE TABLE KoreZusatzfeld2 USING 'KoreZus2' + VersionExt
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

CREATE TABLE EAFormatierung USING 'EAForma2' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  FormatGruppe EAFORMATGRUPPE,
  Code INTEGER(4),
  Matchcode CHAR(50) (UPCASE),
  Bezeichnung CHAR(200),
  GUID CHAR(50),
  Base_GUID CHAR(50),
  Base_Version INTEGER(4),
  Base_Info CHAR(200)
)
WITH INDEX (
  Art: FormatGruppe UNIQUE MOD ANYNULL(255) SEG, Code UNIQUE MOD ANYNULL
);
SET DEFAULT EAFormatierung.FormatGruppe = eafKeine;

CREATE TABLE EAFormatOption USING 'EAFmtOpt' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  EAFormatierung_ID REFID,
  FuerLevel INTEGER(4),
  Sortierung INTEGER(4),
  Option INTEGER(4),
  FormatFuer_Ueberschr LOGICAL(1),
  FormatFuer_Summe LOGICAL(1),
  FormatFuer_Daten LOGICAL(1),
  FormatFuer2_Bezeichn LOGICAL(1),
  FormatFuer2_Werte LOGICAL(1),
  Bedingung CHAR(250),
  Wert CHAR(250),
  ResultGUID CHAR(250)
)
WITH INDEX (
  EAFormatierung_ID UNIQUE MOD SEG, FuerLevel UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE EAFormelDaten USING 'EAFrmDat' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Text LVAR(4096)
);

CREATE TABLE EAGldAuswertung USING 'EAGldAus' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(200),
  DruckBezeichnung CHAR(200),
  EAGliederung_ID REFID,
  EAGliederung_Code DENCODE,
  Spaltendefinition LOGICAL(1),
  SpaltenAusGldAusw_ID REFID,
  GUID CHAR(50),
  Base_GUID CHAR(50),
  Base_Version INTEGER(4),
  Base_Info CHAR(200),
  FilterAktiv LOGICAL(1),
  Druck_Formular_ID REFID,
  Ueberschr1Daten_ID REFID,
  Ueberschr2Daten_ID REFID,
  Ueberschr3Daten_ID REFID,
  GesamtsummeDaten_ID REFID,
  KoreInfoDaten_ID REFID,
  ProfitSummeDaten_ID REFID,
  Aktiv LOGICAL(1) (INIT),
  GesamtsummeBeiKore LOGICAL(1) (INIT),
  Ueberschrift4 LOGICAL(1)
)
WITH INDEX (
  Code: EAGliederung_Code UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL,
  Spaltendefinition: Spaltendefinition UNIQUE MOD ANYNULL SEG, Code UNIQUE MOD ANYNULL
);
SET DEFAULT EAGldAuswertung.Aktiv = True;
SET DEFAULT EAGldAuswertung.GesamtsummeBeiKore = True;

CREATE TABLE EAGldAuswSpalte USING 'EAAusSp' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Matchcode CHAR(50) (UPCASE),
  Bezeichnung CHAR(200),
  EAGldAuswertung_ID REFID,
  EAGldAuswZeile_ID REFID,
  EAGldBerichtZeile_ID REFID,
  PosIndex INTEGER(4),
  FormelDaten_ID REFID,
  Ueberschr1Daten_ID REFID,
  Ueberschr2Daten_ID REFID,
  Ueberschr3Daten_ID REFID,
  Ueberschr4Daten_ID REFID,
  RelMonat_Von INTEGER(4),
  RelMonat_Bis INTEGER(4),
  RelJahr INTEGER(4),
  Quartalsweise LOGICAL(1),
  DatumDrucken LOGICAL(1),
  FuerDruck LOGICAL(1),
  FuerBildschirm LOGICAL(1),
  FuerExport LOGICAL(1),
  FuerDiagramm LOGICAL(1),
  DatenArt CHAR(20),
  EB_Soll LOGICAL(1) (INIT),
  EB_Haben LOGICAL(1) (INIT),
  Soll LOGICAL(1) (INIT),
  Haben LOGICAL(1) (INIT),
  UmsatzBeiBestand LOGICAL(1) (INIT),
  UmNachbuchungen EAGLDSPALTEUMNACH,
  Kore_Fix LOGICAL(1) (INIT),
  Kore_Variabel LOGICAL(1) (INIT),
  Kore_Buchhaltung LOGICAL(1) (INIT),
  Kore_Haendisch LOGICAL(1) (INIT),
  Kore_Waelzen LOGICAL(1) (INIT),
  Kore_Umlegen LOGICAL(1) (INIT),
  EAFormatierung_ID REFID,
  EACstFormatierung_ID REFID,
  FilterSpalte LOGICAL(1) (INIT),
  HauptSpalte LOGICAL(1),
  Spezialspalte EAGLDSPEZIALSPALTE,
  ZeitModus_Von EAGLDSPALTEZEIT,
  ZeitModus_Bis EAGLDSPALTEZEIT,
  SpaltenbreiteDruck CURRENCY,
  ExtKstGliederung_ID REFID,
  ExtKstDatenLevel INTEGER(4),
  ExtKstMitSumme LOGICAL(1),
  ExtKstQuer LOGICAL(1),
  ExtKtrGliederung_ID REFID,
  ExtKtrDatenLevel INTEGER(4),
  ExtKtrMitSumme LOGICAL(1),
  ExtKtrQuer LOGICAL(1),
  ExtKoreAusZeile EAGLDSPALTEMITKSTKTR,
  ExtPrfGliederung_ID REFID,
  ExtPrfDatenLevel INTEGER(4),
  ExtPrfMitSumme LOGICAL(1),
  ExtPrfQuer LOGICAL(1),
  ExtPrfAusZeile LOGICAL(1),
  ZeitAusserhalbJahr LOGICAL(1),
  VorjahrRelJahresanf LOGICAL(1),
  EinzelnDrucken LOGICAL(1),
  EinzelnMitSumme LOGICAL(1)
)
WITH INDEX (
  EAGldAuswertung_ID UNIQUE MOD ANYNULL SEG, PosIndex UNIQUE MOD ANYNULL SEG, ID UNIQUE MOD ANYNULL
);
SET DEFAULT EAGldAuswSpalte.EB_Soll = True;
SET DEFAULT EAGldAuswSpalte.EB_Haben = True;
SET DEFAULT EAGldAuswSpalte.Soll = True;
SET DEFAULT EAGldAuswSpalte.Haben = True;
SET DEFAULT EAGldAuswSpalte.UmsatzBeiBestand = False;
SET DEFAULT EAGldAuswSpalte.UmNachbuchungen = eauMitUmNach;
SET DEFAULT EAGldAuswSpalte.Kore_Fix = True;
SET DEFAULT EAGldAuswSpalte.Kore_Variabel = True;
SET DEFAULT EAGldAuswSpalte.Kore_Buchhaltung = True;
SET DEFAULT EAGldAuswSpalte.Kore_Haendisch = True;
SET DEFAULT EAGldAuswSpalte.Kore_Waelzen = True;
SET DEFAULT EAGldAuswSpalte.Kore_Umlegen = True;
SET DEFAULT EAGldAuswSpalte.FilterSpalte = True;
SET DEFAULT EAGldAuswSpalte.Spezialspalte = essWerte;
SET DEFAULT EAGldAuswSpalte.ZeitModus_Von = easRelBisMonat;
SET DEFAULT EAGldAuswSpalte.ZeitModus_Bis = easRelBisMonat;
SET DEFAULT EAGldAuswSpalte.ExtKoreAusZeile = eskSachkonto;

CREATE TABLE EAGldAuswZeile USING 'EAAusZei' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  EAGldAuswertung_ID REFID,
  PosIndex INTEGER(4) (NOT NULL),
  EAGliederung_ID REFID,
  EACstAuswFormat_ID REFID
)
WITH INDEX (
  EAGldAuswertung_ID UNIQUE MOD SEG, PosIndex UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE EAGldBericht USING 'EAGldBer' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(200)
)
WITH INDEX (
  Code UNIQUE MOD
);

CREATE TABLE EAGldBerichtZeile USING 'EAGldBeZ' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Sortierung INTEGER(4),
  EAGldBericht_ID REFID,
  EAGldAuswertung_ID REFID,
  EAGliederung_ID REFID,
  FilterAktiv LOGICAL(1),
  Druck_Formular_ID REFID
)
WITH INDEX (
  Sortierung: EAGldBericht_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD
);

CREATE TABLE EAGliederung USING 'EAGld' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Art EAGLIEDERUNGART,
  Matchcode CHAR(50) (UPCASE),
  NegativMatchcode CHAR(50) (UPCASE),
  Bezeichnung CHAR(200),
  NegativBezeichnung CHAR(200),
  BezeichnungDaten_ID REFID,
  Geloescht LOGICAL(1),
  Root_ID REFID,
  Vorgaenger_ID REFID,
  PosIndex INTEGER(4) (NOT NULL),
  IstRoot LOGICAL(1),
  IstDaten LOGICAL(1),
  LinearSort CHAR(100),
  Konto_ID REFID,
  Kostenart_ID REFID,
  Kostenstelle_ID REFID,
  Kostentraeger_ID REFID,
  Profitcenter_ID REFID,
  ExtEAGliederung_ID REFID,
  SubAllowed EAGLDSUBALLOWED,
  E1Code CHAR(15),
  IstEnduser LOGICAL(1),
  BMDCode CHAR(20),
  AlternativGld_ID REFID,
  FuerDiagramm LOGICAL(1),
  BeschrDaten_ID REFID,
  FormelDaten_ID REFID,
  Formel2Daten_ID REFID,
  EAFormatierung_ID REFID,
  EACstFormatierung_ID REFID,
  ExtDatenArt EAGLIEDERUNGEXTART,
  Ktonr_Von CHAR(12),
  Ktonr_Bis CHAR(12),
  ExtSubEAGld_ID REFID,
  ExtDatenLevel INTEGER(4),
  ExtDatenLevelArt EXTDATENLEVELART,
  ExtDatenLevel2 INTEGER(4),
  ExtDatenLevel2Art EXTDATENLEVELART,
  ExtUsePrevFilter LOGICAL(1),
  FixeNummer INTEGER(4),
  FormatLevel INTEGER(4),
  DavonVonGld_ID REFID,
  Zwischensumme LOGICAL(1),
  GUID CHAR(50),
  Root_Base_GUID CHAR(50),
  Root_Base_Fix LOGICAL(1),
  Base_Version INTEGER(4),
  Base_Info CHAR(200),
  Base_Changes CHAR(50),
  Kontoklasse_Von CHAR(12) (UPCASE),
  Kontoklasse_Bis CHAR(12) (UPCASE),
  Fristigkeit FRISTIGKEIT,
  Prozentsatz LOGICAL(1),
  HatVorbild LOGICAL(1),
  ZwSummeLevelBehalten LOGICAL(1),
  Aenderungsdatum DATE,
  Aenderungszeit TIME,
  ExtDatenDavonIgnor LOGICAL(1),
  AltGldNachSumme LOGICAL(1),
  Inaktiv LOGICAL(1),
  DatenEinschraenkung EAGLDDATENEINSCHR
)
WITH INDEX (
  Code: Art UNIQUE MOD ANYNULL SEG, PosIndex UNIQUE MOD ANYNULL SEG, IstRoot UNIQUE MOD ANYNULL,
  Alle: LinearSort UNIQUE MOD ANYNULL,
  Vorgaenger_ID UNIQUE MOD SEG, PosIndex UNIQUE MOD SEG, ID UNIQUE MOD,
  Root_ID UNIQUE MOD ANYNULL SEG, Konto_ID UNIQUE MOD ANYNULL,
  Root_ID UNIQUE MOD ANYNULL SEG, Kostenart_ID UNIQUE MOD ANYNULL,
  RootE1: Art UNIQUE MOD ANYNULL SEG, PosIndex UNIQUE MOD ANYNULL SEG, E1Code UNIQUE MOD ANYNULL(32) SEG, IstRoot UNIQUE MOD ANYNULL,
  Alle_GUID: Root_Base_GUID UNIQUE MOD ANYNULL(32) SEG, GUID UNIQUE MOD ANYNULL(32),
  Alle_Daten: LinearSort MOD,
  Aenderungsdatum MOD SEG, Aenderungszeit MOD
);
SET DEFAULT EAGliederung.Art = gtBasis;
SET DEFAULT EAGliederung.SubAllowed = gaAlle;
SET DEFAULT EAGliederung.ExtDatenArt = eaaFormel;
SET DEFAULT EAGliederung.ExtDatenLevelArt = elaAlle;
SET DEFAULT EAGliederung.ExtDatenLevel2Art = elaAlle;
SET DEFAULT EAGliederung.Fristigkeit = frAlle;
SET DEFAULT EAGliederung.DatenEinschraenkung = gdKoreUndFibu;

CREATE TABLE SaldoCache USING 'SaldoC' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Buchungsjahr_ID REFID,
  DatenArt CHAR(40),
  Version INTEGER(4),
  Bezeichnung CHAR(50),
  Von_Datum DATE,
  Bis_Datum DATE,
  Aenderungsdatum DATE,
  Aenderungszeit TIME,
  Gueltig LOGICAL(1)
)
WITH INDEX (
  Art: DatenArt UNIQUE MOD SEG, Buchungsjahr_ID UNIQUE MOD
);

CREATE TABLE SaldoCacheDaten USING 'SaldoCD' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(SaldoCache_ID, Segment),
  SaldoCache_ID REFID,
  Segment INTEGER(2),
  Daten LVAR(4096)
);

CREATE TABLE SaldoCacheUmbHeader USING 'SaldoCUH' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Text NOTE(1024)
);

CREATE TABLE SaldoCacheUmbuchung USING 'SaldoCUm' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Buchungsjahr_ID REFID,
  Konto_ID REFID,
  Ktonr KTONR,
  Monat INTEGER(4),
  Header_ID REFID,
  Sortierung INTEGER(4),
  Betrag CURRENCY,
  Sollbuchung LOGICAL(1),
  Fristigkeit FRISTIGKEIT,
  DatenArt CHAR(40),
  Text CHAR(254)
)
WITH INDEX (
  Monat: Buchungsjahr_ID UNIQUE MOD SEG, Monat UNIQUE MOD SEG, Ktonr UNIQUE MOD SEG, ID UNIQUE MOD,
  Konto: Buchungsjahr_ID UNIQUE MOD SEG, Ktonr UNIQUE MOD SEG, Monat UNIQUE MOD SEG, ID UNIQUE MOD,
  Header_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT SaldoCacheUmbuchung.Fristigkeit = frAlle;

CREATE TABLE GeloeschteDaten USING 'GelDat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Datensatztyp GELDSTYP,
  Datensatz_ID INTEGER(4),
  Loesch_Datum DATE
)
WITH INDEX (
  Datensatztyp UNIQUE MOD SEG, Loesch_Datum UNIQUE MOD SEG, ID UNIQUE MOD,
  Datensatztyp UNIQUE MOD SEG, Datensatz_ID UNIQUE MOD
);
SET DEFAULT GeloeschteDaten.Datensatztyp = gdtOP_Header;

CREATE TABLE BelegArchivRelation USING 'BERel' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER ExternalOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Tabelle_Name CHAR(20),
  Tabelle_ID INTEGER(4),
  Row_ID INTEGER(4),
  ExterneUID CHAR(15),
  Kategorie_ID REFID,
  Kategorie_Code DENKCODE,
  Information_1 CHAR(50),
  Information_2 CHAR(250),
  Importiert LOGICAL(1),
  ExtArchivID INTEGER(4)
)
WITH INDEX (
  Kategorie: Tabelle_Name UNIQUE MOD SEG, Row_ID UNIQUE MOD SEG, Kategorie_Code UNIQUE MOD SEG, ExterneUID UNIQUE MOD SEG, ID UNIQUE MOD,
  Information: Tabelle_Name UNIQUE MOD SEG, Row_ID UNIQUE MOD SEG, Information_1 UNIQUE MOD SEG, Kategorie_Code UNIQUE MOD SEG, ExterneUID UNIQUE MOD SEG, ID UNIQUE MOD,
  ExterneUID: Tabelle_Name UNIQUE MOD SEG, Row_ID UNIQUE MOD SEG, ExterneUID UNIQUE MOD SEG, Kategorie_Code UNIQUE MOD SEG, ID UNIQUE MOD,
  Tabelle_Name: Tabelle_Name UNIQUE MOD SEG, Kategorie_Code UNIQUE MOD SEG, ExterneUID UNIQUE MOD SEG, Row_ID UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE BARelationKategorie USING 'BARelKat' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER ExternalOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code KCODE (NOT NULL, UPCASE, INIT),
  Bezeichnung CHAR(150),
  Workflow LOGICAL(1),
  ExtArchivID INTEGER(4)
)
WITH INDEX (
  Code UNIQUE MOD
);

-- Price indexes of the in-house administration: one index change per year.
CREATE TABLE PrIndex USING 'PrIndex' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Jahr JAHR,
  IndexWert CURRENCY
)
WITH INDEX (
  Jahr UNIQUE MOD
);

-- The industries the in-house homepage offers its customers.
CREATE TABLE HomepageBranche USING 'HPBranch' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Matchcode CHAR(1),
  Bezeichnung CHAR(35)
)
WITH INDEX (
  Matchcode MOD
);

-- The in-house administration: one record per administered customer.
CREATE TABLE Eigenverwaltung USING 'EigenVw' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Kunde_ID REFID,
  Rechnung_Adresse_ID REFID,
  Haendler_Adresse_ID REFID,
  Ansprechpartner_ID REFID,
  SperrKennung LOGICAL(1),
  SperrGrund INTEGER(1),
  SperrDatum DATE,
  DownloadSperre LOGICAL(1),
  HL_Server LOGICAL(1),
  EndAbnehmer LOGICAL(1),
  Diskformat INTEGER(1),
  Anrufliste CHAR(200),
  Referenzkunde LOGICAL(1),
  ReIstVertragsAdresse LOGICAL(1),
  Text NOTE(340)
)
WITH INDEX (
  Kunde: Kunde_ID UNIQUE MOD
);
SET DEFAULT Eigenverwaltung.EndAbnehmer = True;

-- Programme groups of the in-house administration with their current version.
CREATE TABLE PrGruppe USING 'PrGruppe' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CHAR(10),
  Bezeichnung CHAR(40),
  HauptVersionsNr INTEGER(2),
  UnterVersionsNr INTEGER(2),
  ReleaseNr INTEGER(2),
  BuildNr INTEGER(2)
)
WITH INDEX (
  Code UNIQUE MOD
);

-- Programme and module articles of the in-house administration.
CREATE TABLE PrArtikel USING 'PrArtik' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  ArtikelNummer CHAR(20),
  Bezeichnung CHAR(35),
  PrGruppe_ID REFID,
  Modul INTEGER(1),
  Kategorie INTEGER(1),
  Preis CURRENCY
)
WITH INDEX (
  ArtikelNummer UNIQUE MOD,
  Bezeichnung: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD
);

-- One version of a programme installed at a customer; the current version has Aktiv set.
CREATE TABLE Programm USING 'Programm' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Eigenverwaltung_ID REFID,
  Kategorie INTEGER(1),
  PrArtikel_ID REFID,
  LfdNr INTEGER(2),
  Benutzeranzahl INTEGER(2),
  HauptVersionsNr INTEGER(2),
  UnterVersionsNr INTEGER(2),
  ReleaseNr INTEGER(2),
  BuildNr INTEGER(2),
  VersionsDatum DATE,
  VertragsDatum DATE,
  AenderungsDatum DATE,
  AblaufDatum DATE,
  VerrechnungsArt INTEGER(1),
  Wartung INTEGER(1),
  Aktiv LOGICAL(1),
  Gesperrt LOGICAL(1),
  Preis CURRENCY,
  Text NOTE(1024)
)
WITH INDEX (
  Code: Eigenverwaltung_ID UNIQUE MOD SEG, Kategorie UNIQUE MOD SEG, LfdNr UNIQUE MOD SEG, VersionsDatum UNIQUE MOD DESC SEG, ID UNIQUE MOD DESC,
  Aktuell: Eigenverwaltung_ID UNIQUE MOD ANYNULL SEG, Kategorie UNIQUE MOD ANYNULL(255) SEG, LfdNr UNIQUE MOD ANYNULL(255) SEG, Aktiv UNIQUE MOD ANYNULL
);

-- The module articles of a programme version, one per slot.
CREATE TABLE Programm_Modul USING 'PrModul' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Programm_ID REFID,
  Nummer INTEGER(1),
  Modul_PrArtikel_ID REFID
)
WITH INDEX (
  Programm: Programm_ID UNIQUE MOD SEG, Nummer UNIQUE MOD
);

-- The areas of the products (modules, menus, functions) a programming-task note may refer to.
CREATE TABLE Programmteil USING 'PrTeil' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Matchcode CHAR(15),
  Bezeichnung CHAR(40),
  Vorgaenger_ID INTEGER(4),
  Sortierung INTEGER(4)
)
WITH INDEX (
  Alle: Bezeichnung UNIQUE MOD SEG, ID UNIQUE MOD,
  Matchcode: Matchcode UNIQUE MOD SEG, ID UNIQUE MOD,
  Vorgaenger_Sortiert: Vorgaenger_ID UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);

-- Notes on a customer's programme.
CREATE TABLE PrNotiz USING 'PrNotiz' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Eigenverwaltung_ID REFID,
  Kategorie INTEGER(1),
  LfdNr INTEGER(2),
  Programmteil_ID REFID,
  ErstellDatum DATE,
  ErstellZeit TIME,
  AenderungsDatum DATE,
  AenderungsZeit TIME,
  NotizDatum DATE,
  NotizZeit TIME,
  PrNotiz_Art INTEGER(1),
  VorlageDatum DATE,
  Benutzer_ID REFID,
  FuerBenutzer_ID REFID,
  Privat LOGICAL(1),
  Betreff CHAR(35),
  MantisBugID CHAR(20),
  Text NOTE(5120)
)
WITH INDEX (
  Programm: Eigenverwaltung_ID UNIQUE MOD SEG, Kategorie UNIQUE MOD SEG, LfdNr UNIQUE MOD SEG, ErstellDatum UNIQUE MOD DESC SEG, ErstellZeit UNIQUE MOD DESC SEG, ID UNIQUE MOD,
  Wiedervorlagedatum: PrNotiz_Art UNIQUE MOD SEG, VorlageDatum UNIQUE MOD DESC SEG, ID UNIQUE MOD,
  Erstelldatum: ErstellDatum UNIQUE MOD DESC SEG, ErstellZeit UNIQUE MOD DESC SEG, ID UNIQUE MOD,
  Eigenverwaltung: Eigenverwaltung_ID UNIQUE MOD SEG, PrNotiz_Art UNIQUE MOD SEG, AenderungsDatum UNIQUE MOD DESC SEG, AenderungsZeit UNIQUE MOD DESC SEG, ID UNIQUE MOD,
  Programmteil: Programmteil_ID UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Kore_Formel USING 'KoreFrm' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Bezeichnung CHAR(40),
  Profitcenter_ID REFID,
  ExtEAGld_Prof_ID REFID,
  ExtSubEAGld_Prof_ID REFID,
  Kostenstelle_ID REFID,
  ExtEAGld_Kst_ID REFID,
  ExtSubEAGld_Kst_ID REFID,
  Kostentraeger_ID REFID,
  ExtEAGld_Ktr_ID REFID,
  ExtSubEAGld_Ktr_ID REFID,
  ZielKostenart_ID REFID,
  MitDirektWaelzen LOGICAL(1),
  Umbuchen LOGICAL(1),
  KoartTyp KOARTTYP2 (INIT),
  Variabel LOGICAL(1),
  Monat MONAT,
  Jahr JAHR,
  Sortierung INTEGER(4),
  Formel_ID REFID,
  ExterneUID CHAR(15),
  UmbKostenstelle_ID REFID,
  Kore_Buchungstext NOTE(1024)
)
WITH INDEX (
  Monat: Jahr UNIQUE MOD SEG, Monat UNIQUE MOD SEG, Sortierung UNIQUE MOD SEG, ID UNIQUE MOD
);
SET DEFAULT Kore_Formel.KoartTyp = ka2Beides;

CREATE TABLE Kore_Formel_Daten USING 'KoreFrmD' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Text LVAR(4096)
);

CREATE TABLE Kore_Formel_Variable USING 'KoreFrmV' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Kore_Formel_ID REFID,
  Variablenname CHAR(30) (NOT NULL),
  Kostenart_ID REFID,
  ExtEAGld_Koart_ID REFID,
  ExtSubEAGld_Koart_ID REFID,
  VonDatum DATE,
  BisDatum DATE
)
WITH INDEX (
  Variablenname: Kore_Formel_ID UNIQUE MOD SEG, Variablenname UNIQUE MOD
);

CREATE TABLE Waelzen_Umlegen_Vorl USING 'WaelzVor' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Umlegen LOGICAL(1),
  Code CODE,
  Bezeichnung CHAR(50)
)
WITH INDEX (
  Code: Umlegen UNIQUE MOD SEG, Code UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE Waelzen_Uml_Vorl_Dat USING 'WaelzVoD' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Vorlage_ID REFID,
  Datum DATE,
  Von_ID REFID
)
WITH INDEX (
  Datum: Vorlage_ID UNIQUE MOD SEG, Datum UNIQUE MOD
);

CREATE TABLE Formular_Bedingung USING 'FormBed' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Formular_ID),
  Formular_ID REFID,
  Bedingung NOTE(500)
);

CREATE TABLE Tabellenvalidierung USING 'TabValid' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CHAR(4),
  Bezeichnung CHAR(200),
  Datenbankname CHAR(20),
  Tabellenname CHAR(20),
  Kurzbezeichnung CHAR(50),
  Aufgaben LOGICAL(1),
  Vorb_Prioritaet AUFGABEPRIORITAET,
  Vorb_Faelligkeit CHAR(200),
  Aktiv LOGICAL(1),
  Ausdruck NOTE(SMALL_BLOB_SIZE)
)
WITH INDEX (
  Code: Aufgaben UNIQUE MOD SEG, Code UNIQUE MOD,
  Datenbank: Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Code UNIQUE MOD SEG, Aufgaben UNIQUE MOD,
  Aufgaben: Aufgaben UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Code UNIQUE MOD,
  AktivCode: Aufgaben UNIQUE MOD SEG, Aktiv UNIQUE MOD SEG, Code UNIQUE MOD,
  AktivTabelle: Aufgaben UNIQUE MOD SEG, Aktiv UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Code UNIQUE MOD,
  AktivDatenbank: Aktiv UNIQUE MOD SEG, Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Code UNIQUE MOD SEG, Aufgaben UNIQUE MOD
);
SET DEFAULT Tabellenvalidierung.Vorb_Prioritaet = apNormal;

CREATE TABLE BereichSkontoeinst USING 'BereichS' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Bereich_ID REFID,
  Code CODE,
  Von_Kontoklasse CHAR(12),
  Bis_Kontoklasse CHAR(12),
  Skonto_auf_Sammelk SKONTOAUFSAMMELKART,
  Skonto_Koart_vonRech SKONTOAUFSAMMELKART,
  Skonto_Koart_ID REFID,
  Skontokonto_ID REFID,
  Ueberzahlkonto_ID REFID,
  KoreLautRechnung LOGICAL(1),
  Skontokonto2_ID REFID,
  EAErloesVermindert LOGICAL(1),
  UeberzahlWieSkonto LOGICAL(1),
  Mahnspesenkonto_ID REFID,
  MahnspesenkontoB_ID REFID
)
WITH INDEX (
  Code: Bereich_ID UNIQUE MOD SEG, Code UNIQUE MOD
);
SET DEFAULT BereichSkontoeinst.Skonto_auf_Sammelk = sasBuchungsjahr;
SET DEFAULT BereichSkontoeinst.Skonto_Koart_vonRech = sasRechnung;

CREATE TABLE OP_Bewegung_Log USING 'OPBewegL' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Datum DATE,
  Uhrzeit TIME,
  Mode OPBEWEGUNGLOGMODE,
  Kontoart KONTOART,
  Konto_ID REFID,
  OP_Datum DATE,
  OP_Nummer CHAR(20),
  Projekt_ID REFID,
  Waehrung_1_ID REFID (SFX AUTO_CURRID),
  Waehrung_Auto AUTOEURO (INIT, SFX AUTO_FLAG),
  Belegdatum DATE,
  Belegnummer CHAR(20),
  Belegart_ID REFID,
  {AUTO_CURRENCY('Waehrung', 'Betrag', __table)},
  OP_Bearbeitung OPBEARBEITUNG,
  Buchvorgang BUCHVORGANG,
  Zahlungsstatus ZAHLUNGSTATUS,
  FindIt INTEGER(4),
  Benutzer_Anmeldename CHARACTER(15) (UPCASE)
)
WITH INDEX (
  Kontoart UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE ZahlungsZeileDaten USING 'ZahlZDat' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Text LVAR(4096)
);

CREATE TABLE Verwendungszweck USING 'Verwzw' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Zahlungsreferenz CHAR(100),
  Adresse CHAR(250),
  Verwendungszweck NOTE(1024)
);

CREATE TABLE ZEGruppe USING 'ZEGruppe' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code MATCHCODE (INIT),
  Bezeichnung CHAR(40)
)
WITH INDEX (
  Code UNIQUE MOD
);

CREATE TABLE VOZera USING 'VOZera' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  ExterneUID CHAR(15),
  FileName CHAR(254),
  MD5 CHAR(32) (INIT),
  RefCount INT(4)
)
WITH INDEX (
  ExterneUID UNIQUE MOD,
  MD5 UNIQUE MOD
);

CREATE TABLE HausfinanzamtBJ USING 'HFinBJ' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Hausfinanzamt_ID REFID (NOT NULL),
  Buchungsjahr_ID REFID (NOT NULL),
  UST_Version USTVERSION (INIT),
  UVA_Art UVAART (INIT),
  ZM_Art UVAART (INIT),
  USTVereinnahmt_2013 LOGICAL(1),
  NichtSteuerbar LOGICAL(1),
  Einkommensart EINKOMMENSART,
  Branchenkennzahl CHAR(10),
  Mischbetrieb LOGICAL(1),
  WechselGewErmittlung LOGICAL(1),
  BetriebVeraeussert LOGICAL(1),
  Gebaeudebeguenstig LOGICAL(1),
  EntlastungDoppelBest LOGICAL(1),
  Umgruendung LOGICAL(1),
  Fortfuehrungsoption LOGICAL(1),
  Aufschuboption LOGICAL(1),
  Uebergangsgewinn CURRENCY,
  Veraesserungsgewinn CURRENCY,
  Auslandsgewinn CURRENCY,
  Vorauszahlung CURRENCY,
  Kammerumlagepflicht LOGICAL(1),
  KammerumlageSumme CURRENCY,
  Kammerumlage_Prozent CURRENCY,
  Schwellenwert_1 CURRENCY,
  Schwellenwert_2 CURRENCY,
  Schwellenwert_3 CURRENCY,
  Schwellenwert_4 CURRENCY,
  Schwellenwert_5 CURRENCY,
  Reduzierung_1 CURRENCY,
  Reduzierung_2 CURRENCY,
  Reduzierung_3 CURRENCY,
  Reduzierung_4 CURRENCY,
  Reduzierung_5 CURRENCY
)
WITH INDEX (
  Buchungsjahr: Hausfinanzamt_ID UNIQUE MOD SEG, Buchungsjahr_ID UNIQUE MOD
);
SET DEFAULT HausfinanzamtBJ.UST_Version = uvVereinbart;
SET DEFAULT HausfinanzamtBJ.UVA_Art = uaMonatlich;
SET DEFAULT HausfinanzamtBJ.ZM_Art = uaMonatlich;

CREATE TABLE HausfinUIDCheck USING 'HFinUID' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Hausfinanzamt_ID REFID (NOT NULL),
  Nation_Code DENKCODE,
  UID_Nummer CHAR(20) (NOT NULL),
  Benutzer_ID REFID (NOT NULL),
  Pruefdatum DATE,
  Pruefzeit TIME,
  CheckLevel INTEGER(4),
  Ergebnis UIDCHECKERGEBNIS,
  Ergebnis_Kurz_1 CHAR(100),
  Ergebnis_Kurz_2 CHAR(100),
  Ergebnis_Kurz_3 CHAR(100),
  Ergebnis_Lang NOTE(4*1024)
)
WITH INDEX (
  UID_Nummer_Zeit: UID_Nummer UNIQUE MOD SEG, Pruefdatum UNIQUE MOD DESC SEG, Pruefzeit UNIQUE MOD DESC SEG, Nation_Code UNIQUE MOD,
  UID_Nummer_Nation: UID_Nummer UNIQUE MOD SEG, Nation_Code UNIQUE MOD SEG, Pruefdatum UNIQUE MOD DESC SEG, Pruefzeit UNIQUE MOD DESC,
  Hausfinanzamt_Zeit: Nation_Code UNIQUE MOD SEG, Pruefdatum UNIQUE MOD DESC SEG, Pruefzeit UNIQUE MOD DESC SEG, UID_Nummer UNIQUE MOD,
  Hausfinanzamt_UID_Nummer: Nation_Code UNIQUE MOD SEG, UID_Nummer UNIQUE MOD SEG, Pruefdatum UNIQUE MOD DESC SEG, Pruefzeit UNIQUE MOD DESC
);

CREATE TABLE Spender USING 'Spender' + VersionExt
  PAGESIZE 2048 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  RefNr MATCHCODE,
  Vorname CHAR(40),
  Nachname CHAR(40),
  Geburtsdatum DATE,
  Information CHAR(50),
  vbPK_OK LOGICAL(1),
  Ueberm_Erlaubt LOGICAL(1) (INIT),
  Sprache_ID REFID,
  Anrede_ID REFID,
  Titel CHAR(30),
  Telefon TELEFON,
  E_Mail EMAIL,
  Strasse CHAR(35),
  Nation_ID REFID,
  Nation_Code DENKCODE,
  PLZ PLZNR,
  Ort CHAR(35),
  Geburts_Ort CHAR(35),
  Nachname_Vor_Ehe CHAR(40),
  Kunde_ID REFID,
  vbPK NOTE(1024)
)
WITH INDEX (
  Nachname: Nachname UNIQUE MOD SEG, Vorname UNIQUE MOD SEG, Geburtsdatum UNIQUE MOD SEG, RefNr UNIQUE MOD,
  RefNr UNIQUE MOD,
  mit_vbPK: Nachname UNIQUE MOD ANYNULL(32) SEG, Vorname UNIQUE MOD ANYNULL(32) SEG, Geburtsdatum UNIQUE MOD ANYNULL SEG, RefNr UNIQUE MOD ANYNULL SEG, vbPK_OK UNIQUE MOD ANYNULL(0),
  ohne_vbPK: Nachname UNIQUE MOD ANYNULL(32) SEG, Vorname UNIQUE MOD ANYNULL(32) SEG, Geburtsdatum UNIQUE MOD ANYNULL SEG, RefNr UNIQUE MOD ANYNULL SEG, vbPK_OK UNIQUE MOD ANYNULL(1)
);
SET DEFAULT Spender.Ueberm_Erlaubt = True;

CREATE TABLE Merkmal_Beschreibung USING 'Merkbe' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  TableName CHAR(20),
  Typ MERKMALTYP,
  Stelle INTEGER(2),
  Laenge INTEGER(2),
  Kommastellen INTEGER(2),
  Bezeichnung CHAR(50),
  Default_ID REFID,
  WortsucheIntern LOGICAL(1) (NO WRITE),
  Ordnung INTEGER(4),
  Schreibgeschuetzt LOGICAL(1),
  Versteckt LOGICAL(1)
)
WITH INDEX (
  Bezeichnung: TableName UNIQUE MOD CASE SEG, Bezeichnung UNIQUE MOD CASE,
  Ordnung: TableName UNIQUE MOD CASE SEG, Ordnung UNIQUE MOD
);

CREATE TABLE Merkmal_Auspraegung USING 'Merkaus' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Merkmal_ID REFID,
  Auspraegung CHAR(20),
  Bezeichnung CHAR(50),
  IstTrue LOGICAL(1)
)
WITH INDEX (
  Bezeichnung: Merkmal_ID UNIQUE MOD SEG, Bezeichnung UNIQUE MOD,
  Auspraegung: Merkmal_ID UNIQUE MOD SEG, Auspraegung UNIQUE MOD
);

CREATE TABLE Merkmal_Wert USING 'Merkwert' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Merkmal_ID REFID,
  Diskriminante UNSIGNED(1),
  PK UNSAFEREFID,
  Wert CHAR(255)
)
WITH INDEX (
  Merkmal: Merkmal_ID UNIQUE MOD SEG, Diskriminante UNIQUE MOD SEG, PK UNIQUE MOD,
  PK MOD
);

CREATE TABLE Benutzergruppe USING 'BenGr' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Code CODE,
  Bezeichnung CHAR(50),
  Geloescht LOGICAL(1)
)
WITH INDEX (
  Code UNIQUE MOD
);

CREATE TABLE BenGruppe_Benutzer USING 'BGrBen' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Benutzergruppe_ID REFID,
  Benutzer_ID REFID
)
WITH INDEX (
  Benutzergruppe: Benutzergruppe_ID UNIQUE MOD SEG, ID UNIQUE MOD
);

CREATE TABLE DS_Berechtigung USING 'DSRechte' + VersionExt
  PAGESIZE 4096 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Benutzergruppe_ID REFID,
  Benutzergruppe_Code DENCODE,
  Datenbankname CHAR(20),
  Tabellenname CHAR(20),
  Primarykey INTEGER(4),
  Code CODE,
  Art BERECHTIGUNGSART,
  Bedingung NOTE(SMALL_BLOB_SIZE)
)
WITH INDEX (
  Datensatz: Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Primarykey UNIQUE MOD SEG, Benutzergruppe_ID UNIQUE MOD SEG, Art UNIQUE MOD,
  Benutzergruppe: Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Benutzergruppe_ID UNIQUE MOD SEG, Art UNIQUE MOD SEG, Primarykey UNIQUE MOD,
  Code: Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Code UNIQUE MOD,
  BenutzergruppeCode: Datenbankname UNIQUE MOD SEG, Tabellenname UNIQUE MOD SEG, Benutzergruppe_Code UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE Abgrenzungsoption USING 'AbgrOpt' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  IstVorlage LOGICAL(1),
  JouHead_ID REFID,
  inSplitt_Nummer INTEGER(2),
  Code CODE,
  Bezeichnung CHAR(100),
  Aktiv_ID REFID (NOT NULL),
  Passiv_ID REFID (NOT NULL),
  Aktiv_VJ_ID REFID,
  Passiv_VJ_ID REFID,
  Aktiv_NJ_ID REFID,
  Passiv_NJ_ID REFID,
  Aufwand_ID REFID,
  Ertrag_ID REFID,
  Aufwand_VJ_ID REFID,
  Ertrag_VJ_ID REFID,
  Aufwand_NJ_ID REFID,
  Ertrag_NJ_ID REFID,
  Belegart_ID REFID (NOT NULL),
  Taggenau LOGICAL(1),
  MitSteuer LOGICAL(1),
  NurJanDez LOGICAL(1),
  NurJanDez_KoreAuft LOGICAL(1),
  NurKostenrechnung LOGICAL(1),
  Von_Datum DATE,
  Bis_Datum DATE,
  {DOUBLE_CURRENCY_DEF('Nicht_Betrag')},
  {DOUBLE_CURRENCY_DEF('Erst_Betrag')},
  Konto_Filter CHAR(250),
  Buchungstext CHAR(250)
)
WITH INDEX (
  Code: Code UNIQUE MOD ANYNULL SEG, IstVorlage UNIQUE MOD ANYNULL,
  JouHead_ID UNIQUE MOD ANYNULL SEG, inSplitt_Nummer UNIQUE MOD ANYNULL
);

CREATE TABLE LSEMerkmal USING 'LSEMerk' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Buchungsjahr_ID REFID,
  Code CHAR(30),
  Wert CHAR(200)
)
WITH INDEX (
  Merkmal: Buchungsjahr_ID UNIQUE MOD SEG, Code UNIQUE MOD
);

CREATE TABLE LSEMerkmalDyn USING 'LSEMerkD' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 DCOMPRESS OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Buchungsjahr_ID REFID,
  Code CHAR(30),
  Wert CURRENCY,
  IstProzentwert LOGICAL(1),
  Sachkonto_ID REFID,
  Kostenart_ID REFID
)
WITH INDEX (
  Merkmal: Buchungsjahr_ID UNIQUE MOD SEG, Code UNIQUE MOD SEG, ID UNIQUE MOD,
  Buchungsjahr_ID UNIQUE MOD SEG, Sachkonto_ID UNIQUE MOD SEG, ID UNIQUE MOD
);

INCLUDE 'Afa.sql';
INCLUDE 'VorErf.sql';
INCLUDE 'EAMandant.sql';

-- Relations between the client tables, in the order that fixes every table's relation slots and keys
CREATE FOREIGN KEY Adressen:Anrede Adresse(Anrede_ID) REFERENCES Anrede AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Adressen:Nation Adresse(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Adressen:Sprache Adresse(Sprache_ID) REFERENCES Sprache AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Adressen:Benutzer Adresse(Benutzer_ID) REFERENCES MBenutzer AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY FuehrenderAnsprechpartner Adresse(FuehrendAnsprechp_ID) REFERENCES Ansprechpartner AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY LAAdresse:LieferadresseUIDNR Adresse(LAAdresse_UIDNR_ID) REFERENCES Adresse_UIDNR AS c:c ON DELETE SET FK TO NULL;
CREATE FOREIGN KEY AdressenPF:Nation_Postfach Adresse(NationID_Postfach) REFERENCES Nation AS n:c ON DELETE RESTRICT DENORMALIZE (NationCode_Postfach := Code);
CREATE FOREIGN KEY Anreden:Sprache Anrede(Sprache_ID) REFERENCES Sprache AS n:1 ON DELETE RESTRICT DENORMALIZE (Sprache_Sprache := Sprache);
CREATE FOREIGN KEY Adresse_Banken:Adresse Adresse_Bank(Adresse_ID) REFERENCES Adresse AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Ansprechpartner:Adresse Ansprechpartner(Adresse_ID) REFERENCES Adresse AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Ansprechpartner:Abteilung Ansprechpartner(Abteilung_ID) REFERENCES Abteilung AS n:1 ON DELETE RESTRICT DENORMALIZE (Abteilung_Code := Code);
CREATE FOREIGN KEY Ansprechpartner:Anrede Ansprechpartner(Anrede_ID) REFERENCES Anrede AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kontakte:Kontaktart Ansprechpartner(Kontaktart_ID) REFERENCES Kontaktart AS n:c ON DELETE RESTRICT DENORMALIZE (Kontaktart_Code := Code);
CREATE FOREIGN KEY Adresse_Banken:Bank Adresse_Bank(Bank_ID) REFERENCES Bank AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Adresse_Banken:Nation Adresse_Bank(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Kontakte:Nation Ansprechpartner(Nation_ID) REFERENCES Nation AS n:c ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY KontaktePF:Nation_Postfach Ansprechpartner(NationID_Postfach) REFERENCES Nation AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Banken:Nation Bank(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Banken:Postleitzahl Bank(Nation_Code, Plz, Ort) REFERENCES Postleitzahl(Postleitzahl) AS UNSAFE;
CREATE FOREIGN KEY Finanzaemter:Nation Finanzamt(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Finanzaemter:Bank Finanzamt(Bank_ID) REFERENCES Bank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Finanzaemter:Postleitzahl Finanzamt(Nation_Code, Plz, Ort) REFERENCES Postleitzahl(Postleitzahl) AS UNSAFE;
CREATE FOREIGN KEY Firmen:Nation Firma(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Firmen:Postleitzahl Firma(Nation_Code, Plz, Ort) REFERENCES Postleitzahl(Postleitzahl) AS UNSAFE;
CREATE FOREIGN KEY FirmenInland:InlandNation Firma(InlandNation_ID) REFERENCES Nation AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY FirmaPrimaerW:Waehrung_Primaer Firma(Waehrung_Pri_ID) REFERENCES Waehrung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY FirmaSekundaerW:Waehrung_Sekundaer Firma(Waehrung_Sek_ID) REFERENCES Waehrung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Firmen:Hausfinanzamt Firma(Hausfinanzamt_ID) REFERENCES Hausfinanzamt AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY GKKLieferant Firma(GKKLieferant_ID) REFERENCES Lieferant AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY Hausbanken:Bank Hausbank(Bank_ID) REFERENCES Bank AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausbanken:Nation Hausbank(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausbanken_Konto:Konto_Waehrung Hausbank(Konto_Waehrung_ID) REFERENCES Waehrung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausbanken_Spesen:Spesen_Waehrung Hausbank(Spesen_Waehrung_ID) REFERENCES Waehrung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Einz_VZ_Optionen Hausbank(Einz_VZ_Optionen_ID) REFERENCES VZOptionen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Ueb_VZ_Optionen Hausbank(Ueb_VZ_Optionen_ID) REFERENCES VZOptionen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzaemter:Finanzamt Hausfinanzamt(Finanzamt_ID) REFERENCES Finanzamt AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzaemter:Nation Hausfinanzamt(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY StVertHausfinanzaemter:StVert_Nation Hausfinanzamt(StVert_Nation_ID) REFERENCES Nation AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzaemter:RueckzahlungsKto Hausfinanzamt(Rueckzahlung_ID) REFERENCES Hausbank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Interessent:Adresse Interessent(Adresse_ID) REFERENCES Adresse AS c:1 ON DELETE CASCADE DENORMALIZE (Adresse_Matchcode := Matchcode, Adresse_Nation_Code := Nation_Code, Adresse_Plz := Plz);
CREATE FOREIGN KEY Interessenten:Kundengruppe Interessent(Gruppe_ID) REFERENCES Gruppe AS n:c ON DELETE RESTRICT DENORMALIZE (Gruppe_Code := Code);
CREATE FOREIGN KEY Interessenten:Branche Interessent(Branche_ID) REFERENCES Branche AS n:c ON DELETE RESTRICT DENORMALIZE (Branche_Code := Code);
CREATE FOREIGN KEY Interessenten:Gebiet Interessent(Gebiet_ID) REFERENCES Gebiet AS n:c ON DELETE RESTRICT DENORMALIZE (Gebiet_Code := Code);
CREATE FOREIGN KEY Interessenten:Tour Interessent(Tour_ID) REFERENCES Tour AS n:c ON DELETE RESTRICT DENORMALIZE (Tour_Code := Code);
CREATE FOREIGN KEY Interessenten:Zahlungsbedingung Interessent(Zahlungsbed_ID) REFERENCES Zahlungsbedingung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Interessenten:Lieferbedingung Interessent(Lieferbed_ID) REFERENCES Lieferbedingung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Interessenten:Versandart Interessent(Versandart_ID) REFERENCES Versandart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Interessenten1:Vertreter1 Interessent(Vertreter_1_ID) REFERENCES Vertreter AS n:c ON DELETE RESTRICT DENORMALIZE (Vertreter_1_Code := Code);
CREATE FOREIGN KEY Interessenten2:Vertreter2 Interessent(Vertreter_2_ID) REFERENCES Vertreter AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Interessenten:Preisliste Interessent(Preisliste_ID) REFERENCES Preisliste AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Interessenten:Hausbank Interessent(Hausbank_ID) REFERENCES Hausbank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Interessent:UIDNR Interessent(Adresse_UIDNR_ID) REFERENCES Adresse_UIDNR AS c:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY Kalender:Nation Kalender(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Kunde:Adresse Kunde(Adresse_ID) REFERENCES Adresse AS c:1 ON DELETE CASCADE DENORMALIZE (Adresse_Matchcode := Matchcode, Adresse_Name_1 := Firmenname_1, Adresse_Nation_Code := Nation_Code, Adresse_Plz := Plz);
CREATE FOREIGN KEY Kunde:Adresse_Bank Kunde(Adresse_Bank_ID) REFERENCES Adresse_Bank AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunde:UIDNR Kunde(Adresse_UIDNR_ID) REFERENCES Adresse_UIDNR AS c:c ON DELETE SET FK TO NULL;
CREATE FOREIGN KEY Kunden:Kundengruppe Kunde(Gruppe_ID) REFERENCES Gruppe AS n:c ON DELETE RESTRICT DENORMALIZE (Gruppe_Code := Code);
CREATE FOREIGN KEY Kunden:Branche Kunde(Branche_ID) REFERENCES Branche AS n:c ON DELETE RESTRICT DENORMALIZE (Branche_Code := Code);
CREATE FOREIGN KEY Kunden:Gebiet Kunde(Gebiet_ID) REFERENCES Gebiet AS n:c ON DELETE RESTRICT DENORMALIZE (Gebiet_Code := Code);
CREATE FOREIGN KEY Kunden:Tour Kunde(Tour_ID) REFERENCES Tour AS n:c ON DELETE RESTRICT DENORMALIZE (Tour_Code := Code);
CREATE FOREIGN KEY Kunden:Zahlungsbedingung Kunde(Zahlungsbed_ID) REFERENCES Zahlungsbedingung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden:Lieferbedingung Kunde(Lieferbed_ID) REFERENCES Lieferbedingung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden:Versandart Kunde(Versandart_ID) REFERENCES Versandart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden1:Vertreter1 Kunde(Vertreter_1_ID) REFERENCES Vertreter AS n:c ON DELETE RESTRICT DENORMALIZE (Vertreter_1_Code := Code);
CREATE FOREIGN KEY Kunden2:Vertreter2 Kunde(Vertreter_2_ID) REFERENCES Vertreter AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden_Lief:Lieferscheinadresse Kunde(Liefersch_Adresse_ID) REFERENCES Adresse AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Adresse_UIDNR:Adresse Adresse_UIDNR(Adresse_ID) REFERENCES Adresse AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Kunden_Rech:Rechnungsadresse Kunde(Rechnung_Adresse_ID) REFERENCES Kunde AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden_Stat:Statistikadresse Kunde(Statistik_Adresse_ID) REFERENCES Kunde AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden:Bereich Kunde(Bereich_ID) REFERENCES Bereich AS n:1 ON DELETE RESTRICT DENORMALIZE (Bereich_Code := Code);
CREATE FOREIGN KEY Kunden:Preisliste Kunde(Preisliste_ID) REFERENCES Preisliste AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden:Zahlungseingang Kunde(Mahnart_ID) REFERENCES Mahnart AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden:Mwst_Nation Kunde(Mwst_Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Adresse_UIDNR:Nation Adresse_UIDNR(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Formulare:Sprache Formular(Sprache_ID) REFERENCES Sprache AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Vorgaengerformular:Nachfolgerformular Formular(Nachfolgerform_ID) REFERENCES Formular AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Exportdaten:Export Exportdaten(Export_ID) REFERENCES Export AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Anlagegueter:Sachkonto Anlagegut(Sachkonto_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT DENORMALIZE (Sachkonto_Ktonr := Ktonr);
CREATE FOREIGN KEY Anlagegueter1:AnlageGruppe1 Anlagegut(AnlageGruppe1_ID) REFERENCES AnlageGruppe AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegueter2:AnlageGruppe2 Anlagegut(AnlageGruppe2_ID) REFERENCES AnlageGruppe AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegueter3:AnlageGruppe3 Anlagegut(AnlageGruppe3_ID) REFERENCES AnlageGruppe AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegueter4:AnlageGruppe4 Anlagegut(AnlageGruppe4_ID) REFERENCES AnlageGruppe AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegueter:Kostenstelle Anlagegut(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY AnlagegutNachfolger:AnlagegutVorgaenger Anlagegut(Vorgaenger_ID) REFERENCES Anlagegut AS 1:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Nachfolger:Vorgaenger AnlageGruppe(Vorgaenger_ID) REFERENCES AnlageGruppe AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Teilwertabgaenge:Anlagegut_Kateg TeilwertAbgang(Anlagegut_Kateg_ID) REFERENCES Anlagegut_Kateg AS n:1 ON DELETE RESTRICT DENORMALIZE (AFA_Kategorie_ID := AFA_Kategorie_ID);
CREATE FOREIGN KEY Subventionen:Anlagegut_Kateg Subvention(Anlagegut_Kateg_ID) REFERENCES Anlagegut_Kateg AS n:1 ON DELETE RESTRICT DENORMALIZE (AFA_Kategorie_ID := AFA_Kategorie_ID);
CREATE FOREIGN KEY StilleRuecklagen:Anlagegut_Kateg StilleRuecklage(Anlagegut_Kateg_ID) REFERENCES Anlagegut_Kateg AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Teilwertabgaenge:AFA_Kategorie TeilwertAbgang(AFA_Kategorie_ID) REFERENCES AFA_Kategorie AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Subventionen:AFA_Kategorie Subvention(AFA_Kategorie_ID) REFERENCES AFA_Kategorie AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Importdaten:Import Importdaten(Import_ID) REFERENCES Import AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Sammelimporte_1:Stammimport_1 Sammelimport(Stammimport_1_ID) REFERENCES Import AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sammelimporte_2:Stammimport_2 Sammelimport(Stammimport_2_ID) REFERENCES Import AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sammelimporte_3:Stammimport_3 Sammelimport(Stammimport_3_ID) REFERENCES Import AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sammelimporte_4:Stammimport_4 Sammelimport(Stammimport_4_ID) REFERENCES Import AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sammelimporte_5:Stammimport_5 Sammelimport(Stammimport_5_ID) REFERENCES Import AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ErwGldExportDaten:ErwGliederungExport ErwGldExportDaten(ErwGldExp_ID) REFERENCES ErwGliederungExport AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY EAFormatOptionen:EAFormatierung EAFormatOption(EAFormatierung_ID) REFERENCES EAFormatierung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY EAGldBerichtZeilen:EAGldBericht EAGldBerichtZeile(EAGldBericht_ID) REFERENCES EAGldBericht AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY BelegArchivRelation:Kategorie BelegArchivRelation(Kategorie_ID) REFERENCES BARelationKategorie AS n:1 ON DELETE RESTRICT DENORMALIZE (Kategorie_Code := Code);
CREATE FOREIGN KEY Formular_Bedingung:Formular Formular_Bedingung(Formular_ID) REFERENCES Formular AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Formulardaten:Formular Formulardaten(Formular_ID) REFERENCES Formular AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Druckerzuordnungen:Formular Druckerzuordnung(Formular_ID) REFERENCES Formular AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Hausfinanzaemter:UVA_Formular Hausfinanzamt(UVA_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzaemter:Fuehrender_Mwst_Prozentsatz Hausfinanzamt(FuehrendMwstProz_ID) REFERENCES Mwst_Prozent AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ZVHausfinanzamt:ZVLieferant Hausfinanzamt(ZVLieferant_ID) REFERENCES Lieferant AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY Kunden_Angebot:Angebotsformular Kunde(Angebot_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden_Auftrag:Auftragsformular Kunde(Auftrag_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden_Lieferschein:Lieferscheinformular Kunde(Liefers_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden_Rechnung:Rechnungsformular Kunde(Rechnung_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden_Gutschrift:Gutschriftsformular Kunde(Gutschr_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden_Mahnung:Mahnungsformular Kunde(Mahnung_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden_Zahlschein:Zahlscheinformular Kunde(Zahlsch_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunden:Standard_Hausfinanzamt Kunde(StandardHFA_ID) REFERENCES Hausfinanzamt AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY RechnungAnsprechpartner Kunde(RechnungAnsprechp_ID) REFERENCES Ansprechpartner AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY VZ_Optionen Kunde(VZ_Optionen_ID) REFERENCES VZOptionen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto:Kunde Konto(Kunde_Adresse_ID) REFERENCES Kunde AS 1:c ON DELETE CASCADE DENORMALIZE (Ktonr := Ktonr);
CREATE FOREIGN KEY Konto:Lieferant Konto(Lieferant_Adresse_ID) REFERENCES Lieferant AS 1:c ON DELETE CASCADE DENORMALIZE (Ktonr := Ktonr);
CREATE FOREIGN KEY Konten:Adresse Konto(Adresse_ID) REFERENCES Adresse AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferadr_Adresse:Adresse Lieferadresse(Adresse_ID) REFERENCES Adresse AS n:1 ON DELETE CASCADE DENORMALIZE (Adresse_Matchcode := Matchcode);
CREATE FOREIGN KEY Lieferadr_Kunde:Kundenadresse Lieferadresse(Kunde_Adresse_ID) REFERENCES Adresse AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY Lieferant:Adresse Lieferant(Adresse_ID) REFERENCES Adresse AS c:1 ON DELETE CASCADE DENORMALIZE (Adresse_Matchcode := Matchcode, Adresse_Name_1 := Firmenname_1, Adresse_Nation_Code := Nation_Code, Adresse_Plz := Plz);
CREATE FOREIGN KEY Lieferant:Adresse_Bank Lieferant(Adresse_Bank_ID) REFERENCES Adresse_Bank AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferant:UIDNR Lieferant(Adresse_UIDNR_ID) REFERENCES Adresse_UIDNR AS c:c ON DELETE SET FK TO NULL;
CREATE FOREIGN KEY Lieferanten:Lieferantengruppe Lieferant(Gruppe_ID) REFERENCES Gruppe AS n:c ON DELETE RESTRICT DENORMALIZE (Gruppe_Code := Code);
CREATE FOREIGN KEY Lieferanten:Branche Lieferant(Branche_ID) REFERENCES Branche AS n:c ON DELETE RESTRICT DENORMALIZE (Branche_Code := Code);
CREATE FOREIGN KEY Lieferanten:Gebiet Lieferant(Gebiet_ID) REFERENCES Gebiet AS n:c ON DELETE RESTRICT DENORMALIZE (Gebiet_Code := Code);
CREATE FOREIGN KEY Lieferanten:Tour Lieferant(Tour_ID) REFERENCES Tour AS n:c ON DELETE RESTRICT DENORMALIZE (Tour_Code := Code);
CREATE FOREIGN KEY Lieferanten:Zahlungsbedingung Lieferant(Zahlungsbed_ID) REFERENCES Zahlungsbedingung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferanten:Lieferbedingung Lieferant(Lieferbed_ID) REFERENCES Lieferbedingung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferanten:Versandart Lieferant(Versandart_ID) REFERENCES Versandart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferanten:Bereich Lieferant(Bereich_ID) REFERENCES Bereich AS n:1 ON DELETE RESTRICT DENORMALIZE (Bereich_Code := Code);
CREATE FOREIGN KEY Lieferanten:Zahlungsausgang Lieferant(Mahnart_ID) REFERENCES Mahnart AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferanten:Mwst_Nation Lieferant(Mwst_Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferanten_Anfrage:Anfrageformular Lieferant(Anfrage_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferanten_Bestellung:Bestellformular Lieferant(Bestell_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY VZ_Optionen Lieferant(VZ_Optionen_ID) REFERENCES VZOptionen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Gegenverrechnung_Lieferant:Gegenverrechnung_Kunde Lieferant(GegenverrKunde_ID) REFERENCES Kunde AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY Mwst_Prozente:Nation Mwst_Prozent(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Nationen:Sprache Nation(Sprache_ID) REFERENCES Sprache AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Nationen:Waehrung Nation(Waehrung_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Postleitzahlen:Nation Postleitzahl(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Mahnarten:Hausbank Mahnart(Hausbank_ID) REFERENCES Hausbank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY VZ_Optionen Mahnart(VZ_Optionen_ID) REFERENCES VZOptionen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Druckerzuordnungen:Benutzer Druckerzuordnung(Benutzer_ID) REFERENCES MBenutzer AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY Fremdsprachentext:Sprache FremdsprachenText(Sprache_ID) REFERENCES Sprache AS n:1 ON DELETE RESTRICT DENORMALIZE (Sprache_Sprache := Sprache);
CREATE FOREIGN KEY Fremdsprachentext:Zahlungsbedingung FremdsprachenText(Tab_ID) REFERENCES Zahlungsbedingung AS UNSAFE;
CREATE FOREIGN KEY Fremdsprachentext:Lieferbedingung FremdsprachenText(Tab_ID) REFERENCES Lieferbedingung AS UNSAFE;
CREATE FOREIGN KEY Fremdsprachentext:Versandart FremdsprachenText(Tab_ID) REFERENCES Versandart AS UNSAFE;
CREATE FOREIGN KEY Vertreter:Nation Vertreter(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Fremdsprachentext:Nation FremdsprachenText(Tab_ID) REFERENCES Nation AS UNSAFE;
CREATE FOREIGN KEY UVA_Detail:Nation UVA_Detail(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Vertreter:Postleitzahl Vertreter(Nation_Code, Plz, Ort) REFERENCES Postleitzahl(Postleitzahl) AS UNSAFE;
CREATE FOREIGN KEY Ratenkonfiguration:Zahlungsbedingung Ratenkonfiguration(Zahlungsbed_ID) REFERENCES Zahlungsbedingung AS c:1 OPTIMIZED ON DELETE CASCADE;
CREATE FOREIGN KEY WaehrungKurse:Waehrung WaehrungKurs(Waehrung_ID) REFERENCES Waehrung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Waehrung_1 Interessent(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_1 Kunde(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_1 Lieferant(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_MA_1 Mahnart(Waehrung_MA_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Mahnung_Texte:Mahnart Mahnung_Text(Mahnart_ID) REFERENCES Mahnart AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Ausgabemedium Ausgabe(Ausgabemedium_ID) REFERENCES Ausgabemedium AS n:c ON DELETE CASCADE DENORMALIZE (Ausgabemedium_Code := Code);
CREATE FOREIGN KEY Formular Ausgabe(Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Adresse Ausgabe(Adresse_ID) REFERENCES Adresse AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY Notizen:Adresse Notiz(Adresse_ID) REFERENCES Adresse AS n:1 ON DELETE CASCADE DENORMALIZE (Adresse_Matchcode := Matchcode);
CREATE FOREIGN KEY Erstellte_Notizen:Erstellt_von Notiz(Erstellt_von_ID) REFERENCES MBenutzer AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Notizen:Benutzer Notiz(Benutzer_ID) REFERENCES MBenutzer AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Notizen_Bearbeiter:Bearbeiter Notiz(Bearbeiter_ID) REFERENCES MBenutzer AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Vertreter:Benutzer Vertreter(Benutzer_ID) REFERENCES MBenutzer AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY MBenutzer:Buchungsjahr MBenutzer(Aktbuchungsjahr_ID) REFERENCES Buchungsjahr AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY MBenutzer:StandortIntern MBenutzer(StandortIntern_ID) REFERENCES Standort AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegueter:Umbuchungsjahr Anlagegut(Umbuchungsjahr_ID) REFERENCES Buchungsjahr AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzinvestitionen:Hauptanlagegut Anlagegut(Hauptanlagegut_ID) REFERENCES Anlagegut AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegueter:JournalHeader Anlagegut(JouHead_ID) REFERENCES Journal_Header AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY Anlagegueter:KontoBewegung Anlagegut(KontoBew_ID) REFERENCES Konto_Bewegung AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY Anlagegut_Kst:Anlagegut Anlagegut_Kst(Anlagegut_ID) REFERENCES Anlagegut AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Kategorien:Anlagegut Anlagegut_Kateg(Anlagegut_ID) REFERENCES Anlagegut AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Kategorien:AFA_Kategorie Anlagegut_Kateg(AFA_Kategorie_ID) REFERENCES AFA_Kategorie AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Bewegungen:Anlagegut_Kateg Anlagegut_Beweg(Anlagegut_Kateg_ID) REFERENCES Anlagegut_Kateg AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Bewegungen:Buchungsjahr Anlagegut_Beweg(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Kst:Kostenstelle Anlagegut_Kst(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Kst:Kostenart Anlagegut_Kst(Kostenart_ID) REFERENCES Kostenart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Kst:Kostentraeger Anlagegut_Kst(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Kst:Profitcenter Anlagegut_Kst(Profitcenter_ID) REFERENCES Profitcenter AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Kst:Zusatzfeld1 Anlagegut_Kst(Zusatzfeld1_ID) REFERENCES KoreZusatzfeld1 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Kst:Zusatzfeld2 Anlagegut_Kst(Zusatzfeld2_ID) REFERENCES KoreZusatzfeld2 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Kst:Zusatzfeld3 Anlagegut_Kst(Zusatzfeld3_ID) REFERENCES KoreZusatzfeld3 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Anlagegut_Kst:Zusatzfeld4 Anlagegut_Kst(Zusatzfeld4_ID) REFERENCES KoreZusatzfeld4 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Benutzereinst:MBenutzer Benutzereinst(SBenutzer_ID) REFERENCES MBenutzer AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY Benutzerdaten:Benutzereinst Benutzerdaten(Benutzereinst_ID) REFERENCES Benutzereinst AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Importruecknahmen:Benutzer Import_Rueck(Benutzer_ID) REFERENCES MBenutzer AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Importaenderungen:Importruecknahme Importaenderung(Import_Rueck_ID) REFERENCES Import_Rueck AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY BFilter:MBenutzer BFilter(SBenutzer_ID) REFERENCES MBenutzer AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY BFilterdaten:BFilter BFilterdaten(BFilter_ID) REFERENCES BFilter AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Standorte:Adresse Standort(Adresse_ID) REFERENCES Adresse AS n:c ON DELETE RESTRICT DENORMALIZE (Adressematchcode := Matchcode);
CREATE FOREIGN KEY Ansprechpartner Ausgabe(Ansprechpartner_ID) REFERENCES Ansprechpartner AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY Notizen:Ansprechpartner Notiz(Ansprechpartner_ID) REFERENCES Ansprechpartner AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY Notiz:Textkopf Notiz(Textkopf_ID) REFERENCES Textkopf AS c:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Validierung_Aufgabe:Tabellenvalidierung Validierung_Aufgabe(Tabellenvalid_ID) REFERENCES Tabellenvalidierung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Validierung_Aufgabe:Benutzer Validierung_Aufgabe(Benutzer_ID) REFERENCES MBenutzer AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY Aufgabe:Benutzer Aufgabe(Benutzer_ID) REFERENCES MBenutzer AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Aufgabe_Kommentar:Aufgabe Aufgabe_Kommentar(Aufgabe_ID) REFERENCES Aufgabe AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Validierung_Text:Tabellenvalidierung Validierung_Text(Tabellenvalid_ID) REFERENCES Tabellenvalidierung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Validierung_Aktion:Tabellenvalidierung Validierung_Aktion(Tabellenvalid_ID) REFERENCES Tabellenvalidierung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Validierung_InitPar:Validierung_Aktion Validierung_InitPar(Validierung_AktionID) REFERENCES Validierung_Aktion AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Validierung_InitWert:Validierung_Aktion Validierung_InitWert(Validierung_AktionID) REFERENCES Validierung_Aktion AS c:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Lieferart Lieferart_Nation(Lieferart_ID) REFERENCES Lieferart AS n:1 OPTIMIZED ON DELETE CASCADE DENORMALIZE (Code := Code, SubCode := SubCode);
CREATE FOREIGN KEY Nation Lieferart_Nation(Nation_ID) REFERENCES Nation AS n:1 OPTIMIZED ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Ersatz_Lieferart_Nation Lieferart_Nation(Ersatz_LieferartN_ID) REFERENCES Lieferart_Nation AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferart_Nation Lieferart_Bestimmung(Lieferart_Nation_ID) REFERENCES Lieferart_Nation AS n:1 OPTIMIZED ON DELETE CASCADE;
CREATE FOREIGN KEY Lieferarten_VST:VST_UVA_Detail Lieferart_Bestimmung(VST_UVA_Detail_ID) REFERENCES UVA_Detail AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferarten_Gegen:Gegen_UVA_Detail Lieferart_Bestimmung(GG_UVA_Detail_ID) REFERENCES UVA_Detail AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferarten_UST:UST_UVA_Detail Lieferart_Bestimmung(UST_UVA_Detail_ID) REFERENCES UVA_Detail AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Nation Lieferart_Bestimmung(Nation_ID) REFERENCES Nation AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY VZ_Formel_Daten VZOptionen(Formel_ID) REFERENCES VZFormelDaten AS c:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY VZ_OP_Formel_Daten VZOptionen(OP_Formel_ID) REFERENCES VZFormelDaten AS c:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY KuerzereOption VZOptionen(KuerzereOption_ID) REFERENCES VZOptionen AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Textsegmente:Textkopf Textsegment(Textkopf_ID) REFERENCES Textkopf AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY FremdsprachenText FremdsprachenVarText(FSText_ID) REFERENCES FremdsprachenText AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Mengeneinheit Artikel(Mengeneinheit_ID) REFERENCES Mengeneinheit AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenstelle Artikel(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostentraeger Artikel(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Profitcenter Artikel(Profitcenter_ID) REFERENCES Profitcenter AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenart Artikel(Kostenart_ID) REFERENCES Kostenart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Artikelsuche:Artikel Artikelsuche(Artikel_ID) REFERENCES Artikel AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY EAOPHeader:Konto EAOPHeader(Konto_ID) REFERENCES Konto AS n:1 ON DELETE RESTRICT DENORMALIZE (Kontoart := Kontoart);
CREATE FOREIGN KEY EAOPHeader:Benutzer EAOPHeader(Benutzer_ID) REFERENCES MBenutzer AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPHeader:Belegart EAOPHeader(Belegart_ID) REFERENCES Belegart AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPHeader:Buchungsjahr EAOPHeader(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY R_Nation EAOPHeader(R_Nation_ID) REFERENCES Nation AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY R_Anrede EAOPHeader(R_Anrede_ID) REFERENCES Anrede AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY L_Nation EAOPHeader(L_Nation_ID) REFERENCES Nation AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY L_Anrede EAOPHeader(L_Anrede_ID) REFERENCES Anrede AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferart EAOPHeader(Lieferart_ID) REFERENCES Lieferart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Mwst_Nation EAOPHeader(Mwst_Nation_ID) REFERENCES Nation AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzamt EAOPHeader(Mwst_Hausf_ID) REFERENCES Hausfinanzamt AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPHeader:OP_Header EAOPHeader(OPHeader_ID) REFERENCES OP_Header AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPHeader:Journal_Header EAOPHeader(JouHead_ID) REFERENCES Journal_Header AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenstelle EAOPHeader(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Rechnung_Text:Sprache Rechnung_Text(Sprache_ID) REFERENCES Sprache AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Sprache EAOPHeader(Sprache_ID) REFERENCES Sprache AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Mahnung_Texte:Sprache Mahnung_Text(Sprache_ID) REFERENCES Sprache AS n:1 ON DELETE RESTRICT DENORMALIZE (Sprache_Code := Sprache);
CREATE FOREIGN KEY Kostentraeger EAOPHeader(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Profitcenter EAOPHeader(Profitcenter_ID) REFERENCES Profitcenter AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPBewegungen:EAOPHeader EAOPBewegung(EAOPHeader_ID) REFERENCES EAOPHeader AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPBewegungenH:Hauptkonto EAOPBewegung(Hauptkonto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPBewegungenG:Gegenkonto EAOPBewegung(Gegenkonto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPBewegungen:Artikel EAOPBewegung(Artikel_ID) REFERENCES Artikel AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Artikel ArtikelZusatztext(Artikel_ID) REFERENCES Artikel AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY EAOPBewegungen:Warengruppe EAOPBewegung(Warengruppe_ID) REFERENCES Warengruppe AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Artikel:Warengruppe Artikel(Warengruppe_ID) REFERENCES Warengruppe AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Artikel:Mwst_Prozent Artikel(Mwst_Prozent_ID) REFERENCES Mwst_Prozent AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Fremdsprachentext:Artikel FremdsprachenText(Tab_ID) REFERENCES Artikel AS UNSAFE;
CREATE FOREIGN KEY Fremdsprachentext:Mengeneinheit FremdsprachenText(Tab_ID) REFERENCES Mengeneinheit AS UNSAFE;
CREATE FOREIGN KEY Konto_KU Warengruppe(BuchKontoKU_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_KU_EU Warengruppe(BuchKontoKU_EU_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_KU_Dritt Warengruppe(BuchKontoKU_Dritt_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_LI Warengruppe(BuchKontoLI_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_LI_EU Warengruppe(BuchKontoLI_EU_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_LI_Dritt Warengruppe(BuchKontoLI_Dritt_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPBewegungen:Benutzer EAOPBewegung(Benutzer_ID) REFERENCES MBenutzer AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Benutzer Benutzer_Taetigkeit(Benutzer_ID) REFERENCES MBenutzer AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPBewegungen:Kostenstelle EAOPBewegung(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPBewegungen:Buchungsjahr EAOPBewegung(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferart EAOPBewegung(Lieferart_ID) REFERENCES Lieferart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPBewegung:OP_Bewegung EAOPBewegung(OPBewegung_ID) REFERENCES OP_Bewegung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostentraeger EAOPBewegung(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Profitcenter EAOPBewegung(Profitcenter_ID) REFERENCES Profitcenter AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenart EAOPBewegung(Kostenart_ID) REFERENCES Kostenart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY EAOPBewegung EAOPBewZusatztext(EAOPBewegung_ID) REFERENCES EAOPBewegung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Merkmal_Auspraegungen:Merkmal_Beschreibung Merkmal_Auspraegung(Merkmal_ID) REFERENCES Merkmal_Beschreibung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Merkmal_Beschreibung_Default:Default_Auspraegung Merkmal_Beschreibung(Default_ID) REFERENCES Merkmal_Auspraegung AS c:c OPTIMIZED ON DELETE SET TO NULL;
CREATE FOREIGN KEY Merkmal_Werte:Merkmal_Beschreibung Merkmal_Wert(Merkmal_ID) REFERENCES Merkmal_Beschreibung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY BenGruppe_Benutzer:Benutzer BenGruppe_Benutzer(Benutzer_ID) REFERENCES MBenutzer AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY BenGruppe_Benutzer:Benutzergruppe BenGruppe_Benutzer(Benutzergruppe_ID) REFERENCES Benutzergruppe AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY DS_Berechtigung:Benutzergruppe DS_Berechtigung(Benutzergruppe_ID) REFERENCES Benutzergruppe AS n:1 ON DELETE RESTRICT DENORMALIZE (Benutzergruppe_Code := Code);
CREATE FOREIGN KEY Abgrenzungsoptionen:Journal_Header Abgrenzungsoption(JouHead_ID) REFERENCES Journal_Header AS n:c OPTIMIZED ON DELETE CASCADE;
CREATE FOREIGN KEY AfaBuchungen:Journal_Header AfaBuchung(JouHead_ID) REFERENCES Journal_Header AS n:1 ON DELETE CASCADE DENORMALIZE (Belegdatum := Belegdatum);
CREATE FOREIGN KEY AfaBuchungen:Buchungsjahr AfaBuchung(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY HausfinanzamterBJ:Buchungsjahr HausfinanzamtBJ(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Journale:Buchungsjahr Journal_Header(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Belegart Abgrenzungsoption(Belegart_ID) REFERENCES Belegart AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Aktiv Abgrenzungsoption(Aktiv_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Passiv Abgrenzungsoption(Passiv_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Aktiv_VJ Abgrenzungsoption(Aktiv_VJ_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Passiv_VJ Abgrenzungsoption(Passiv_VJ_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Aktiv_NJ Abgrenzungsoption(Aktiv_NJ_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Passiv_NJ Abgrenzungsoption(Passiv_NJ_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Ertrag Abgrenzungsoption(Ertrag_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Aufwand Abgrenzungsoption(Aufwand_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Ertrag_VJ Abgrenzungsoption(Ertrag_VJ_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Aufwand_VJ Abgrenzungsoption(Aufwand_VJ_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Ertrag_NJ Abgrenzungsoption(Ertrag_NJ_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Aufwand_NJ Abgrenzungsoption(Aufwand_NJ_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY OrigSachkonto AfaBuchung(OrigSachkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Belegarten_Konten:Sachkonto Belegart(Sachkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY BIL_Kostenstelle Belegart(BIL_Kostenstelle_ID) REFERENCES Kostenstelle AS n:c OPTIMIZED ON DELETE SET TO NULL;
CREATE FOREIGN KEY BIL_Kostentraeger Belegart(BIL_Kostentraeger_ID) REFERENCES Kostentraeger AS n:c OPTIMIZED ON DELETE SET TO NULL;
CREATE FOREIGN KEY BIL_Profitcenter Belegart(BIL_Profitcenter_ID) REFERENCES Profitcenter AS n:c OPTIMIZED ON DELETE SET TO NULL;
CREATE FOREIGN KEY BIL_Kostenart Belegart(BIL_Kostenart_ID) REFERENCES Kostenart AS n:c OPTIMIZED ON DELETE SET TO NULL;
CREATE FOREIGN KEY BIL_OeNB_Leistungsart Belegart(BIL_OeNB_Leistart_ID) REFERENCES OeNB_Leistungsart AS n:c OPTIMIZED ON DELETE SET TO NULL;
CREATE FOREIGN KEY Bereiche_Anzahlung:Anzahlungskonto Bereich(Anzahlungskonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Sammel:Sammelkonto Bereich(Sammelkonto_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Skonto:Skontokonto Bereich(Skontokonto_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Skonto2:Skontokonto2 Bereich(Skontokonto2_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Kursdiff:Kursdiffkonto Bereich(Kursdiffkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Ueberzahl:Ueberzahlungskonto Bereich(Ueberzahlkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Spesen:Spesenkonto Bereich(Spesenkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Teilrechnung:Teilrechnungskonto Bereich(Teilrechkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche:Hausbank Bereich(Hausbank_ID) REFERENCES Hausbank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Erloes_Evidenzkonto:Erloes_Evidenzkonto Bereich(Erl_Evidenz_Kto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Aufwand_Evidenzkonto:Aufwand_Evidenzkonto Bereich(Aufw_Evidenz_Kto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Aktiv_Evidenzkonto:Aktiv_Evidenzkonto Bereich(Aktiv_Evidenz_Kto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Bereiche_Passiv_Evidenzkonto:Passiv_Evidenzkonto Bereich(Passi_Evidenz_Kto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Mahnspesenkonto Bereich(Mahnspesenkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Verzugszinsenkonto Bereich(VerzZinsenkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Firmen_EBK:EB_Konto Firma(EB_Konto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Firmen_GuVK:GuV_Konto Firma(GuV_Konto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Firmen_EDIVK:EuroDiv_Konto Firma(EuroDiv_Konto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ErwGliederungen:Kostenstelle ErwGliederung(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ErwGliederungen:Kostentraeger ErwGliederung(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Skontoeinstellungen:Bereich BereichSkontoeinst(Bereich_ID) REFERENCES Bereich AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Skontokonto BereichSkontoeinst(Skontokonto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Skontokonto2 BereichSkontoeinst(Skontokonto2_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Ueberzahlungskonto BereichSkontoeinst(Ueberzahlkonto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Skonto_Koart BereichSkontoeinst(Skonto_Koart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ErwGliederungen:Kostenart ErwGliederung(Kostenart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Mahnspesenkonto BereichSkontoeinst(Mahnspesenkonto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY MahnspesenkontoBil BereichSkontoeinst(MahnspesenkontoB_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ErwGliederungen:Konto ErwGliederung(Konto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ErwGliederungen:Gliederschluessel ErwGliederung(Gliederschluessel_ID) REFERENCES Gliederschluessel AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Koart_Gliederungen:Gliederschluessel Koart_Gliederung(Gliederschl_ID) REFERENCES Gliederschluessel AS n:1 ON DELETE RESTRICT DENORMALIZE (Gliederschl_SubRoot := SubRoot, Gliederschl_Root := Root);
CREATE FOREIGN KEY Gliederung_Mengen:Gliederschluessel Gliederung_Menge(GliederS_ID) REFERENCES Gliederschluessel AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Kst_Gliederungen:Gliederschluessel Kst_Gliederung(Gliederschl_ID) REFERENCES Gliederschluessel AS n:1 ON DELETE RESTRICT DENORMALIZE (Gliederschl_SubRoot := SubRoot, Gliederschl_Root := Root);
CREATE FOREIGN KEY Ktr_Gliederungen:Gliederschluessel Ktr_Gliederung(Gliederschl_ID) REFERENCES Gliederschluessel AS n:1 ON DELETE RESTRICT DENORMALIZE (Gliederschl_SubRoot := SubRoot, Gliederschl_Root := Root);
CREATE FOREIGN KEY Sachkonto_Gliederungen:Gliederschluessel Sachkonto_Gliederung(Gliederschl_ID) REFERENCES Gliederschluessel AS n:1 ON DELETE RESTRICT DENORMALIZE (Gliederschl_SubRoot := SubRoot, Gliederschl_Root := Root);
CREATE FOREIGN KEY Sachkonto_Kennzahlen:Gliederschluessel Sachkonto_Kennzahlen(Gliederschl_ID) REFERENCES Gliederschluessel AS n:1 ON DELETE RESTRICT DENORMALIZE (Gliederschl_SubRoot := SubRoot, Gliederschl_Root := Root);
CREATE FOREIGN KEY GSNachfolger:GSVorgaenger Gliederschluessel(Vorgaenger) REFERENCES Gliederschluessel AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY GSRootBasis1:Basis_GS_1 Gliederschluessel(Basis_GS_1_ID) REFERENCES Gliederschluessel AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY GSRootBasis2:Basis_GS_2 Gliederschluessel(Basis_GS_2_ID) REFERENCES Gliederschluessel AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY GSRootBasis3:Basis_GS_3 Gliederschluessel(Basis_GS_3_ID) REFERENCES Gliederschluessel AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY ErwGliederungen:Vorgaenger ErwGliederung(Vorgaenger_ID) REFERENCES ErwGliederung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ErwGliederungen2:InlcudeGliederung ErwGliederung(Include_ID) REFERENCES ErwGliederung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ErwGliederungDaten:ErwGliederung ErwGliederungDaten(ErwGliederung_ID) REFERENCES ErwGliederung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY ErwGliederungRTFDaten:ErwGliederung ErwGliederRTFDaten(ErwGliederung_ID) REFERENCES ErwGliederung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY EAGliederungen:Konto EAGliederung(Konto_ID) REFERENCES Konto AS n:c OPTIMIZED ON DELETE CASCADE;
CREATE FOREIGN KEY EAGliederungen:Kostenart EAGliederung(Kostenart_ID) REFERENCES Kostenart AS n:c OPTIMIZED ON DELETE CASCADE;
CREATE FOREIGN KEY EAGliederungen:Kostenstelle EAGliederung(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c OPTIMIZED ON DELETE CASCADE;
CREATE FOREIGN KEY EAGliederungen:Profitcenter EAGliederung(Profitcenter_ID) REFERENCES Profitcenter AS n:c OPTIMIZED ON DELETE CASCADE;
CREATE FOREIGN KEY DefProfitcenter Firma(DefProfitcenter_ID) REFERENCES Profitcenter AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY GKKBelegart Firma(GKKBelegart_ID) REFERENCES Belegart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY OPZusBelegart Firma(OPZusBelegart_ID) REFERENCES Belegart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY OPZusKonto Firma(OPZusKonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY GS_Betriebe:Sammelkonto GS_Betrieb(Sammelkonto_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY GS_Betriebe_Getraenkesteuer:Getraenkesteuer GS_Betrieb(Getraenkesteuer_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY GS_Betriebe_Eissteuer:Eissteuer GS_Betrieb(Eissteuer_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY GS_Betriebe_Bedienung:Bedienung GS_Betrieb(Bedienung_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausbank_Bankkto:Sachkonto Hausbank(Sachkonto_ID) REFERENCES Sachkonto AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausbank_Einziehkto:Einziehkonto Hausbank(Einziehkonto_ID) REFERENCES Sachkonto AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausbank_Scheckkto:Scheckkonto Hausbank(Scheckverrech_ID) REFERENCES Sachkonto AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausbanken:ZE_Belegart Hausbank(ZE_Belegart_ID) REFERENCES Belegart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Journale:Belegart Journal_Header(Belegart_ID) REFERENCES Belegart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzaemter_Konto:Sachkonto Hausfinanzamt(Sachkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzaemter_Konto_VJ:Sachkonto_VJ Hausfinanzamt(Sachkonto_VJ_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzaemter_Ust_Zwischenkonto:UST_Zwischenkonto Hausfinanzamt(UST_Zwischenkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzaemter_Vst_Zwischenkonto:VST_Zwischenkonto Hausfinanzamt(VST_Zwischenkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzaemter:Kammerumlage_Konto Hausfinanzamt(Kammerumlage_Kto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzaemter_Konto_EUOSS:EUOSS_Sachkonto Hausfinanzamt(EUOSS_Sachkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGliederungen:Kostentraeger EAGliederung(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c OPTIMIZED ON DELETE CASCADE;
CREATE FOREIGN KEY Nachfolger:Vorgaenger EAGliederung(Vorgaenger_ID) REFERENCES EAGliederung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Root EAGliederung(Root_ID) REFERENCES EAGliederung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGliederungenRevExt:ExtEAGliederung EAGliederung(ExtEAGliederung_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtSubEAGliederung EAGliederung(ExtSubEAGld_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY DavonVonGliederung EAGliederung(DavonVonGld_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY AlternativEAGliederung EAGliederung(AlternativGld_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE SET TO NULL;
CREATE FOREIGN KEY EAFormelDaten EAGliederung(FormelDaten_ID) REFERENCES EAFormelDaten AS c:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY EAFormel2Daten EAGliederung(Formel2Daten_ID) REFERENCES EAFormelDaten AS c:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY EABeschreibungDaten EAGliederung(BeschrDaten_ID) REFERENCES EAFormelDaten AS c:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY EAFormatierung EAGliederung(EAFormatierung_ID) REFERENCES EAFormatierung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY EACustomFormatierung EAGliederung(EACstFormatierung_ID) REFERENCES EAFormatierung AS c:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY EABezeichnungDaten EAGliederung(BezeichnungDaten_ID) REFERENCES EAFormelDaten AS c:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGliederung EAGldAuswertung(EAGliederung_ID) REFERENCES EAGliederung AS n:c ON DELETE RESTRICT DENORMALIZE (EAGliederung_Code := PosIndex);
CREATE FOREIGN KEY SpaltenAusGldAuswertung EAGldAuswertung(SpaltenAusGldAusw_ID) REFERENCES EAGldAuswertung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Druck_Formular EAGldAuswertung(Druck_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAUeberschrift1Daten EAGldAuswertung(Ueberschr1Daten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAUeberschrift2Daten EAGldAuswertung(Ueberschr2Daten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAUeberschrift3Daten EAGldAuswertung(Ueberschr3Daten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGesamtsummeDaten EAGldAuswertung(GesamtsummeDaten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAKoreInfoDaten EAGldAuswertung(KoreInfoDaten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAProfitSummeDaten EAGldAuswertung(ProfitSummeDaten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGldAuswZeilen:EAGldAuswertung EAGldAuswZeile(EAGldAuswertung_ID) REFERENCES EAGldAuswertung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY EAGldAuswZeilen:EAGliederung EAGldAuswZeile(EAGliederung_ID) REFERENCES EAGliederung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EACustomAuswFormatierung EAGldAuswZeile(EACstAuswFormat_ID) REFERENCES EAFormatierung AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGldAuswertung EAGldBerichtZeile(EAGldAuswertung_ID) REFERENCES EAGldAuswertung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGldAuswSpalten:EAGldAuswertung EAGldAuswSpalte(EAGldAuswertung_ID) REFERENCES EAGldAuswertung AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY EAGldAuswSpalte:EAGldAuswZeile EAGldAuswSpalte(EAGldAuswZeile_ID) REFERENCES EAGldAuswZeile AS c:c ON DELETE CASCADE;
CREATE FOREIGN KEY EAGliederung EAGldBerichtZeile(EAGliederung_ID) REFERENCES EAGliederung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Druck_Formular EAGldBerichtZeile(Druck_Formular_ID) REFERENCES Formular AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGldAuswSpalte:EAGldBerichtZeile EAGldAuswSpalte(EAGldBerichtZeile_ID) REFERENCES EAGldBerichtZeile AS c:c ON DELETE CASCADE;
CREATE FOREIGN KEY EAFormelDaten EAGldAuswSpalte(FormelDaten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAUeberschrift1Daten EAGldAuswSpalte(Ueberschr1Daten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAUeberschrift2Daten EAGldAuswSpalte(Ueberschr2Daten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAUeberschrift3Daten EAGldAuswSpalte(Ueberschr3Daten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAUeberschrift4Daten EAGldAuswSpalte(Ueberschr4Daten_ID) REFERENCES EAFormelDaten AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAFormatierung EAGldAuswSpalte(EAFormatierung_ID) REFERENCES EAFormatierung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EACustomFormatierung EAGldAuswSpalte(EACstFormatierung_ID) REFERENCES EAFormatierung AS c:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGldAuswZeilenKst:ExtKstEAGliederung EAGldAuswSpalte(ExtKstGliederung_ID) REFERENCES EAGliederung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGldAuswZeilenKtr:ExtKtrEAGliederung EAGldAuswSpalte(ExtKtrGliederung_ID) REFERENCES EAGliederung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY EAGldAuswZeilenPrf:ExtPrfEAGliederung EAGldAuswSpalte(ExtPrfGliederung_ID) REFERENCES EAGliederung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY HausfinanzamterBJ:Hausfinanzamt HausfinanzamtBJ(Hausfinanzamt_ID) REFERENCES Hausfinanzamt AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Hausfinanzamt HausfinUIDCheck(Hausfinanzamt_ID) REFERENCES Hausfinanzamt AS n:1 ON DELETE CASCADE DENORMALIZE (Nation_Code := Nation_Code);
CREATE FOREIGN KEY Benutzer HausfinUIDCheck(Benutzer_ID) REFERENCES MBenutzer AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Benutzer Journal_Header(Benutzer_ID) REFERENCES MBenutzer AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Verarbeitet_Von Journal_Header(Verarbeitet_Von_ID) REFERENCES MBenutzer AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Verwendungszweck Journal_Header(Verwendungszweck_ID) REFERENCES Verwendungszweck AS 1:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Sub_Journal_Header:Ref_Journal_Header Journal_Header(RefJouHead_ID) REFERENCES Journal_Header AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Journal_Zeilen:Journal_Header Journal_Zeile(JouHead_ID) REFERENCES Journal_Header AS n:1 ON DELETE CASCADE DENORMALIZE (Journalart := Journalart, Buchungsjahr_ID := Buchungsjahr_ID, Benutzer_ID := Benutzer_ID, Verarbeitet := Verarbeitet, Verarbeitungsdatum := Verarbeitungsdatum, Verarbeitungszeit := Verarbeitungszeit);
CREATE FOREIGN KEY Konto_Bewegungen:Journal_Header Konto_Bewegung(JouHead_ID) REFERENCES Journal_Header AS n:1 OPTIMIZED ON DELETE RESTRICT DENORMALIZE (Belegdatum := Belegdatum, Belegnummer_Alt := Belegnummer_Alt, Buchungsjahr_ID := Buchungsjahr_ID);
CREATE FOREIGN KEY AenderungBenutzer Journal_Zeile(AenderungBenutzer_ID) REFERENCES MBenutzer AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_Bewegungen:Journal_Zeile Konto_Bewegung(JouZeile_ID) REFERENCES Journal_Zeile AS n:1 OPTIMIZED ON DELETE CASCADE DENORMALIZE (Mwst_Prozent := Mwst_Prozent, Journalart := Journalart);
CREATE FOREIGN KEY Konto_Bewegungen:Konto Konto_Bewegung(Konto_ID) REFERENCES Konto AS n:1 OPTIMIZED ON DELETE RESTRICT DENORMALIZE (Kontoart := Kontoart);
CREATE FOREIGN KEY Konto_Bewegungen:Hausfinanzamt Konto_Bewegung(Mwst_Hausf_ID) REFERENCES Hausfinanzamt AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Mwst_Bereich Konto_Bewegung(Mwst_Bereich_ID) REFERENCES Mwst_Bereich AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY UVA_Detail Konto_Bewegung(UVA_Detail_ID) REFERENCES UVA_Detail AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Mwst_Nation Konto_Bewegung(Mwst_Nation_ID) REFERENCES Nation AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY UVA_Konto Konto_Bewegung(UVA_Konto_ID) REFERENCES Konto AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_Bewegungen_Akonto:Akonto_OP_Header Konto_Bewegung(Akonto_OP_Header_ID) REFERENCES OP_Header AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_Bewegungen_Vereinnahmt:Vereinnahmt_Konto_Bewegung Konto_Bewegung(Vereinnahmt_KtoB_ID) REFERENCES Konto_Bewegung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_Bewegungen_Akonto:Akonto_Konto_Bewegung Konto_Bewegung(Akonto_KtoB_ID) REFERENCES Konto_Bewegung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_Bewegungen_Vereinnahmt:Vereinnahmt_OP_Header Konto_Bewegung(Vereinnahmt_OPH_ID) REFERENCES OP_Header AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY OeNB_Leistungsart Konto_Bewegung(OeNB_Leistungsart_ID) REFERENCES OeNB_Leistungsart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY OeNB_Leistungsnation Konto_Bewegung(OeNB_Leist_Nation_ID) REFERENCES Nation AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_Bewegungen_Vormerkkonto:Vormerkkonto Konto_Bewegung(Vormerk_Konto_ID) REFERENCES Konto AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Header_Vormerkkonto:SteuerUndEA_Orig_OPHeader Konto_Bewegung(SteuerEA_Orig_OP_ID) REFERENCES OP_Header AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_Bewegungen:Warengruppe Konto_Bewegung(Warengruppe_ID) REFERENCES Warengruppe AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_Bewegungen:Spender Konto_Bewegung(Spender_ID) REFERENCES Spender AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_Bewegungen_Abgr:Abgrenzung_Journal_Header Konto_Bewegung(AbgrenzungJH_ID) REFERENCES Journal_Header AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto_Bewegungen_EUOSS_Betr:EUOSS_Betr_Hausfinanzamt Konto_Bewegung(EUOSS_Betr_Hausf_ID) REFERENCES Hausfinanzamt AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Kore_Bewegungen:Journal_Header Kore_Bewegung(JouHead_ID) REFERENCES Journal_Header AS n:1 ON DELETE RESTRICT DENORMALIZE (Belegdatum := Belegdatum, Benutzer_ID := Benutzer_ID);
CREATE FOREIGN KEY Kore_Bewegungen:Konto_Bewegung Kore_Bewegung(KontoBew_ID) REFERENCES Konto_Bewegung AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY Kore_Bewegungen:Kostenstelle Kore_Bewegung(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT DENORMALIZE (Kst_Code := Code);
CREATE FOREIGN KEY Kore_Bewegungen:Profitcenter Kore_Bewegung(Profitcenter_ID) REFERENCES Profitcenter AS n:1 ON DELETE RESTRICT DENORMALIZE (ProfitC_Code := Code);
CREATE FOREIGN KEY Kore_Bewegungen:Kostenart Kore_Bewegung(Kostenart_ID) REFERENCES Kostenart AS n:1 ON DELETE RESTRICT DENORMALIZE (Koart_Code := Code);
CREATE FOREIGN KEY Kore_Bewegungen:Kostentraeger Kore_Bewegung(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c ON DELETE RESTRICT DENORMALIZE (Ktr_Code := Code);
CREATE FOREIGN KEY Kore_Bewegungen:Zusatzfeld1 Kore_Bewegung(Zusatzfeld1_ID) REFERENCES KoreZusatzfeld1 AS n:c OPTIMIZED ON DELETE RESTRICT DENORMALIZE (Zusatzfeld1_Code := Code);
CREATE FOREIGN KEY Kore_Bewegungen:Zusatzfeld2 Kore_Bewegung(Zusatzfeld2_ID) REFERENCES KoreZusatzfeld2 AS n:c OPTIMIZED ON DELETE RESTRICT DENORMALIZE (Zusatzfeld2_Code := Code);
CREATE FOREIGN KEY Kore_Bewegungen:Zusatzfeld3 Kore_Bewegung(Zusatzfeld3_ID) REFERENCES KoreZusatzfeld3 AS n:c OPTIMIZED ON DELETE RESTRICT DENORMALIZE (Zusatzfeld3_Code := Code);
CREATE FOREIGN KEY Kore_Bewegungen:Zusatzfeld4 Kore_Bewegung(Zusatzfeld4_ID) REFERENCES KoreZusatzfeld4 AS n:c OPTIMIZED ON DELETE RESTRICT DENORMALIZE (Zusatzfeld4_Code := Code);
CREATE FOREIGN KEY UmlageVonKostenstelle Kore_Bewegung(UmlageVonKst_ID) REFERENCES Kostenstelle AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY UmlageVonKostenart Kore_Bewegung(UmlageVonKoart_ID) REFERENCES Kostenart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY UmlageVonProfitcenter Kore_Bewegung(UmlageVonProfit_ID) REFERENCES Profitcenter AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY WaelzenVonKostenart Kore_Bewegung(WaelzenVonKoart_ID) REFERENCES Kostenart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY WaelzenVonProfitcenter Kore_Bewegung(WaelzenVonProfit_ID) REFERENCES Profitcenter AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Waelzen_Umlegen_Von Kore_Bewegung(WaelzenUmlegenVon_ID) REFERENCES Waelzen_Umlegen_Von AS n:c OPTIMIZED ON DELETE SET TO NULL;
CREATE FOREIGN KEY Waelzen_Umlegen_Nach Kore_Bewegung(WaelzenUmlegenNac_ID) REFERENCES Waelzen_Umlegen_Nach AS n:c OPTIMIZED ON DELETE SET TO NULL;
CREATE FOREIGN KEY Kore_Formel Kore_Bewegung(KoreFormel_ID) REFERENCES Kore_Formel AS n:c OPTIMIZED ON DELETE SET TO NULL;
CREATE FOREIGN KEY OP_Header:Konto OP_Header(Konto_ID) REFERENCES Konto AS n:1 ON DELETE RESTRICT DENORMALIZE (Kontoart := Kontoart);
CREATE FOREIGN KEY OP_Header:Waehrung OP_Header(Waehrung_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Header:Adresse_Bank OP_Header(Adresse_Bank_ID) REFERENCES Adresse_Bank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Header:Hausbank OP_Header(Hausbank_ID) REFERENCES Hausbank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Header:Belegart OP_Header(Belegart_ID) REFERENCES Belegart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Header:Projekt OP_Header(Projekt_ID) REFERENCES Projekt AS n:c ON DELETE RESTRICT DENORMALIZE (Projektnummer := Nummer);
CREATE FOREIGN KEY Vertreter1 OP_Header(Vertreter_1_ID) REFERENCES Vertreter AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Vertreter2 OP_Header(Vertreter_2_ID) REFERENCES Vertreter AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Bewegungen:OP_Header OP_Bewegung(OPHeader_ID) REFERENCES OP_Header AS n:1 OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Bewegungen:Konto_Bewegung OP_Bewegung(KontoBew_ID) REFERENCES Konto_Bewegung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Bewegungen:SonderWEH OP_Bewegung(SonderWEH_ID) REFERENCES Waehrung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Mwst_Sammelkonten:Nation Mwst_Sammelkonto(Nation_ID) REFERENCES Nation AS n:1 ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Mwst_Sammelkonten:Mwst_Bereich Mwst_Sammelkonto(Mwst_Bereich_ID) REFERENCES Mwst_Bereich AS n:1 ON DELETE RESTRICT DENORMALIZE (Mwst_Bereich_Code := Code);
CREATE FOREIGN KEY Zahlungsverkehr:Hausbank Zahlungsverkehr(Hausbank_ID) REFERENCES Hausbank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungsverkehrZeilen:Zahlungsverkehr ZahlungsverkehrZeile(Zahlungsverkehr_ID) REFERENCES Zahlungsverkehr AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Projekte:Konto Projekt(Konto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto:Sachkonto Konto(Sachkonto_ID) REFERENCES Sachkonto AS 1:c ON DELETE CASCADE DENORMALIZE (Ktonr := Ktonr);
CREATE FOREIGN KEY Kontosuche:Konto Kontosuche(Konto_ID) REFERENCES Konto AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Zahlungseingaenge:Hausbank Zahlungseingang(Hausbank_ID) REFERENCES Hausbank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Ratenkonfiguration:OP_Header RatenkonfigurationOP(OPHeader_ID) REFERENCES OP_Header AS c:1 OPTIMIZED ON DELETE CASCADE;
CREATE FOREIGN KEY TmpLieferantOP:OP_Header TmpLieferantOP(OP_Header_ID) REFERENCES OP_Header AS n:1 ON DELETE RESTRICT DENORMALIZE (Konto_ID := Konto_ID);
CREATE FOREIGN KEY ZahlungsZeileDetails:OP_Header ZahlungsZeileDetail(OP_Header_ID) REFERENCES OP_Header AS n:1 ON DELETE RESTRICT DENORMALIZE (OP_Projektnummer := Projektnummer);
CREATE FOREIGN KEY RatenkonfOPDetails:RatenkonfigurationOP RatenkonfOPDetail(RatenOP_ID) REFERENCES RatenkonfigurationOP AS n:1 OPTIMIZED ON DELETE CASCADE;
CREATE FOREIGN KEY Konto KonzernkontoUmsatz(Konto_ID) REFERENCES Konto AS n:1 ON DELETE CASCADE DENORMALIZE (Ktonr := Ktonr, Kontoart := Kontoart);
CREATE FOREIGN KEY Kore_Formel_Daten Kore_Formel(Formel_ID) REFERENCES Kore_Formel_Daten AS c:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenstelle Kore_Formel(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostentraeger Kore_Formel(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Kunde Kostentraeger(Kunde_ID) REFERENCES Kunde AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Ktr_Gliederung:Kostentraeger Ktr_Gliederung(Kostentraeger_ID) REFERENCES Kostentraeger AS n:1 ON DELETE CASCADE DENORMALIZE (Kostentraeger_Code := Code);
CREATE FOREIGN KEY Profitcenter Kore_Formel(Profitcenter_ID) REFERENCES Profitcenter AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtEAGldKst Kore_Formel(ExtEAGld_Kst_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtSubEAGldKst Kore_Formel(ExtSubEAGld_Kst_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtEAGldKtr Kore_Formel(ExtEAGld_Ktr_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtSubEAGldKtr Kore_Formel(ExtSubEAGld_Ktr_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtEAGldProfit Kore_Formel(ExtEAGld_Prof_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtSubEAGldProfit Kore_Formel(ExtSubEAGld_Prof_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ZielKostenart Kore_Formel(ZielKostenart_ID) REFERENCES Kostenart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY UmbuchungVonKostenstelle Kore_Formel(UmbKostenstelle_ID) REFERENCES Kostenstelle AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenstellen:Hierarchie Kostenstelle(Hierarchie_ID) REFERENCES Hierarchie AS n:c ON DELETE RESTRICT DENORMALIZE (Hierarchie_Code := Code);
CREATE FOREIGN KEY Kore_Formel Kore_Formel_Variable(Kore_Formel_ID) REFERENCES Kore_Formel AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Kostenart Kore_Formel_Variable(Kostenart_ID) REFERENCES Kostenart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenstellen:UmlageKostenart Kostenstelle(UmlageKoart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenarten:Mengeneinheit Kostenart(Mengeneinheit_ID) REFERENCES Mengeneinheit AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenarten:KonzernKostenart Kostenart(KonzKostenart_ID) REFERENCES KonzernKostenart AS n:c ON DELETE RESTRICT DENORMALIZE (Konzern_KoartCode := Code);
CREATE FOREIGN KEY Koart_Gliederung:Kostenart Koart_Gliederung(Kostenart_ID) REFERENCES Kostenart AS n:1 ON DELETE CASCADE DENORMALIZE (Kostenart_Code := Code);
CREATE FOREIGN KEY Kst_Gliederung:Kostenstelle Kst_Gliederung(Kostenstelle_ID) REFERENCES Kostenstelle AS n:1 ON DELETE CASCADE DENORMALIZE (Kostenstelle_Code := Code);
CREATE FOREIGN KEY Kore_Formel_Variable_ExtEAGliederungKoar:ExtEAGliederungKoart Kore_Formel_Variable(ExtEAGld_Koart_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Kore_Formel_Variable_ExtSubEAGliederungK:ExtSubEAGliederungKoart Kore_Formel_Variable(ExtSubEAGld_Koart_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto OP_Bewegung_Log(Konto_ID) REFERENCES Konto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Salden_Jahre:Konto Saldo_Jahr(Konto_ID) REFERENCES Konto AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Salden_Monate:Konto Saldo_Monat(Konto_ID) REFERENCES Konto AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY TmpLieferantOP:Konto TmpLieferantOP(Konto_ID) REFERENCES Konto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungsverkehrZeilen:Konto ZahlungsverkehrZeile(Konto_ID) REFERENCES Konto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Projekt OP_Bewegung_Log(Projekt_ID) REFERENCES Projekt AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Belegart OP_Bewegung_Log(Belegart_ID) REFERENCES Belegart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Bewegungen:Belegart OP_Bewegung(Belegart_ID) REFERENCES Belegart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Bewegungen_Inaktiv:Inaktiv_Konto_Bewegung OP_Bewegung(Inaktiv_KontoBew_ID) REFERENCES Konto_Bewegung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Bewegungen2:Konto_Bewegung2 OP_Bewegung(KontoBew2_ID) REFERENCES Konto_Bewegung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Umgebucht_OP_Bewegung:Umbuchungs_OP_Bewegung OP_Bewegung(Umbuchungs_OPBew_ID) REFERENCES OP_Bewegung AS 1:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Anrede Spender(Anrede_ID) REFERENCES Anrede AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY LSEMerkmal:Buchungsjahr LSEMerkmal(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY LSEMerkmalDyn:Buchungsjahr LSEMerkmalDyn(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Salden_Jahre:Buchungsjahr Saldo_Jahr(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Salden_Jahre:Fremdwaehrung Saldo_Jahr(Fremdwaehrung_ID) REFERENCES Waehrung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Salden_Monate:Fremdwaehrung Saldo_Monat(Fremdwaehrung_ID) REFERENCES Waehrung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungsverkehrZeilen:Waehrung ZahlungsverkehrZeile(Waehrung_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungsVZeilen_Abr:Abrechnungs_Waehrung ZahlungsverkehrZeile(AbrechnungsWEH_ID) REFERENCES Waehrung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungsverkehrZeilen:Adresse_Bank_Aktuell ZahlungsverkehrZeile(Adresse_Bank_ID) REFERENCES Adresse_Bank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungsZeileDaten ZahlungsverkehrZeile(ZahlZeileDaten_ID) REFERENCES ZahlungsZeileDaten AS c:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungsZeileDetails:ZahlungsverkehrZeile ZahlungsZeileDetail(ZahlungsZeile_ID) REFERENCES ZahlungsverkehrZeile AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Waehrung Zahlungseingang(Waehrung_ID) REFERENCES Waehrung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY F_Waehrung Zahlungseingang(F_Waehrung_ID) REFERENCES Waehrung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_1 Konto_Bewegung(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_1 Kore_Bewegung(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Buchungsjahr SaldoCache(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY SaldoCache SaldoCacheDaten(SaldoCache_ID) REFERENCES SaldoCache AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Waehrung_1 OP_Bewegung_Log(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY LSEMerkmalDyn:Sachkonto LSEMerkmalDyn(Sachkonto_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Mwst_Sammelkonten:Sachkonto Mwst_Sammelkonto(Sachkonto_ID) REFERENCES Sachkonto AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonten:Hausfinanzamt Sachkonto(Hausfinanzamt_ID) REFERENCES Hausfinanzamt AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonto:Mwst_Bereich Sachkonto(Mwst_Bereich_ID) REFERENCES Mwst_Bereich AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonto:Mwst_Prozent Sachkonto(Mwst_Prozent_ID) REFERENCES Mwst_Prozent AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UVA_Detail Mwst_Sammelkonto(UVA_Detail_ID) REFERENCES UVA_Detail AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY Akonto_UVA_Detail OP_Bewegung(Akonto_UVA_Detail_ID) REFERENCES UVA_Detail AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Akonto_Mwst_Sammelkonto OP_Bewegung(Akonto_Mwst_SKto_ID) REFERENCES Mwst_Sammelkonto AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY SkKostenstelle OP_Bewegung(SkKostenstelle_ID) REFERENCES Kostenstelle AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY SkProfitcenter OP_Bewegung(SkProfitcenter_ID) REFERENCES Profitcenter AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonto:UVA_Detail_DEPR Sachkonto(UVA_Detail_DEPR_ID) REFERENCES UVA_Detail AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Afa_AbschreibungsSachkonto Sachkonto(Afa_AbschrSachkto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Afa_AbschrDegrSachkonto Sachkonto(Afa_AbDegSachkto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Afa_IndirekeAfASachkonto Sachkonto(Afa_IndAbschrKto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY OeNB_Leistungsart Sachkonto(OeNB_Leistungsart_ID) REFERENCES OeNB_Leistungsart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY OeNB_Leistungsnation Sachkonto(OeNB_Leist_Nation_ID) REFERENCES Nation AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonten:KonzernSachkonto Sachkonto(KonzSachkonto_ID) REFERENCES KonzernSachkonto AS n:c ON DELETE RESTRICT DENORMALIZE (Konzern_Ktonr := Ktonr);
CREATE FOREIGN KEY Afa_KalkAfASachkonto Sachkonto(Afa_KalkAfaKto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferart Sachkonto(Lieferart_ID) REFERENCES Lieferart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UVAs:Hausfinanzamt UVA(Hausfinanzamt_ID) REFERENCES Hausfinanzamt AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY UVAs_Vst_Umb:Vst_Umb_Journal_Header UVA(Vst_Umb_JouHead_ID) REFERENCES Journal_Header AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY UVAs_Ust_Umb:Ust_Umb_Journal_Header UVA(Ust_Umb_JouHead_ID) REFERENCES Journal_Header AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY UVAs_Kammmer_Umb:Kammer_Umb_Journal_Header UVA(Kam_Umb_JouHead_ID) REFERENCES Journal_Header AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY UVAs1:SelbstbemKennz1 UVA(SelbstbemKennz1_ID) REFERENCES Selbstbemkennzeichen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UVAs2:SelbstbemKennz2 UVA(SelbstbemKennz2_ID) REFERENCES Selbstbemkennzeichen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UVAs3:SelbstbemKennz3 UVA(SelbstbemKennz3_ID) REFERENCES Selbstbemkennzeichen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UVAs4:SelbstbemKennz4 UVA(SelbstbemKennz4_ID) REFERENCES Selbstbemkennzeichen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UVAs5:SelbstbemKennz5 UVA(SelbstbemKennz5_ID) REFERENCES Selbstbemkennzeichen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UVAs6:SelbstbemKennz6 UVA(SelbstbemKennz6_ID) REFERENCES Selbstbemkennzeichen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UVAs7:SelbstbemKennz7 UVA(SelbstbemKennz7_ID) REFERENCES Selbstbemkennzeichen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UVAs8:SelbstbemKennz8 UVA(SelbstbemKennz8_ID) REFERENCES Selbstbemkennzeichen AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UVAs:Ruechzahlung_Bank UVA(Ruechzahlung_Bank_ID) REFERENCES Bank AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungsZeileDetails_B:OP_Bewegung ZahlungsZeileDetail(OP_Bewegung_ID) REFERENCES OP_Bewegung AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY ZahlungsZeileDetails_S:OP_Bewegung_Skonto ZahlungsZeileDetail(OP_Bew_Skonto_ID) REFERENCES OP_Bewegung AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY ZahlungsZeileDetails_K:OP_Bewegung_KursD ZahlungsZeileDetail(OP_Bew_KursD_ID) REFERENCES OP_Bewegung AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY ZahlungsZeileDetails_O:OP_Bewegung_SonderZ ZahlungsZeileDetail(OP_Bew_Sonder_ID) REFERENCES OP_Bewegung AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY Waehrung_1 OP_Bewegung(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY CWaehrung_1 OP_Header(CWaehrung_1_ID) REFERENCES Waehrung AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungsZeileDetails:SonderKonto ZahlungsZeileDetail(Sonder_Konto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY GKKZahlungsZeileDetails:GKKOrigZVZD ZahlungsZeileDetail(GKKOrigZVZD_ID) REFERENCES ZahlungsZeileDetail AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY GKKEdit_MBenutzer ZahlungsZeileDetail(GKKEdit_MBenutzer_ID) REFERENCES MBenutzer AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonto_Kst:Sachkonto Sachkonto_Kst(Sachkonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonto_Gliederungen:Sachkonto Sachkonto_Gliederung(Sachkonto_ID) REFERENCES Sachkonto AS n:1 ON DELETE CASCADE DENORMALIZE (Sachkonto_Ktonr := Ktonr, Sachkonto_Art := Art);
CREATE FOREIGN KEY Sachkonto_Kst:Kostenstelle Sachkonto_Kst(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kore_Salden_Monat:Kostenstelle Kore_Saldo_Monat(Kst_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Waelzen_Umlegen_Nach:Kostenstelle Waelzen_Umlegen_Nach(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonto_Kst:Profitcenter Sachkonto_Kst(Profitcenter_ID) REFERENCES Profitcenter AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kore_Salden_Monat:Profitcenter Kore_Saldo_Monat(Profitcenter_ID) REFERENCES Profitcenter AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Waelzen_Umlegen_Nach:Profitcenter Waelzen_Umlegen_Nach(Profitcenter_ID) REFERENCES Profitcenter AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonto_Kennzahlen:Sachkonto Sachkonto_Kennzahlen(Sachkonto_ID) REFERENCES Sachkonto AS n:1 ON DELETE CASCADE DENORMALIZE (Sachkonto_Ktonr := Ktonr, Sachkonto_Art := Art);
CREATE FOREIGN KEY Salden_Jahre_PersEB:Pers_EBKonto Saldo_Jahr(Pers_EBKonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Salden_Jahre_SachEB:Sach_EBKonto Saldo_Jahr(Sach_EBKonto_ID) REFERENCES Sachkonto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Fremdsprachentext:Sachkonto FremdsprachenText(Tab_ID) REFERENCES Sachkonto AS UNSAFE;
CREATE FOREIGN KEY Waehrung_1 RatenkonfigurationOP(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_1 RatenkonfOPDetail(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_1 Sachkonto(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_1 Saldo_Jahr(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_1 Saldo_Monat(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_1 UVA(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto SaldoCacheUmbuchung(Konto_ID) REFERENCES Konto AS n:1 ON DELETE RESTRICT DENORMALIZE (Ktonr := Ktonr);
CREATE FOREIGN KEY Konto Zahlungseingang(Konto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Zahlungsverkehr Zahlungseingang(Zahlungsverkehr_ID) REFERENCES Zahlungsverkehr AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Vorlage Zahlungseingang(Vorlage_ID) REFERENCES Zahlungseingang AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ZEGruppe Zahlungseingang(ZEGruppe_ID) REFERENCES ZEGruppe AS n:c OPTIMIZED ON DELETE RESTRICT DENORMALIZE (ZEGruppe_Code := Code);
CREATE FOREIGN KEY ZahlungseingaengeOP:Zahlungseingang ZahlungseingangOP(Zahlungseingang_ID) REFERENCES Zahlungseingang AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY ZahlungseingaengeSachkontoOP:ZahlungseingangOP ZahlungseingangOP(ZahlungseingangOP_ID) REFERENCES ZahlungseingangOP AS n:c ON DELETE CASCADE;
CREATE FOREIGN KEY NeuerOPAusglkonto ZahlungseingangOP(NeuerOPAusglkonto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Konto ZahlungseingangOP(Konto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY OP_Konto ZahlungseingangOP(OP_Konto_ID) REFERENCES Konto AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Zeilen:Header SaldoCacheUmbuchung(Header_ID) REFERENCES SaldoCacheUmbHeader AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Buchungsjahr SaldoCacheUmbuchung(Buchungsjahr_ID) REFERENCES Buchungsjahr AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Nation Spender(Nation_ID) REFERENCES Nation AS n:c ON DELETE RESTRICT DENORMALIZE (Nation_Code := Code);
CREATE FOREIGN KEY Sprache Spender(Sprache_ID) REFERENCES Sprache AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Spender:Kunde Spender(Kunde_ID) REFERENCES Kunde AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY LSEMerkmalDyn:Kostenart LSEMerkmalDyn(Kostenart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonto_Kst:Kostenart Sachkonto_Kst(Kostenart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kore_Salden_Monat:Kostenart Kore_Saldo_Monat(Koart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Waelzen_Umlegen_Nach:Kostenart Waelzen_Umlegen_Nach(Kostenart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Sachkonto_Kst:Kostentraeger Sachkonto_Kst(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kore_Salden_Monat:Kostentraeger Kore_Saldo_Monat(Ktr_ID) REFERENCES Kostentraeger AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Waelzen_Umlegen_Nach:Kostentraeger Waelzen_Umlegen_Nach(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld1 Sachkonto_Kst(Zusatzfeld1_ID) REFERENCES KoreZusatzfeld1 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld1 Waelzen_Umlegen_Nach(Zusatzfeld1_ID) REFERENCES KoreZusatzfeld1 AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld2 Sachkonto_Kst(Zusatzfeld2_ID) REFERENCES KoreZusatzfeld2 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld2 Waelzen_Umlegen_Nach(Zusatzfeld2_ID) REFERENCES KoreZusatzfeld2 AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld3 Sachkonto_Kst(Zusatzfeld3_ID) REFERENCES KoreZusatzfeld3 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld3 Waelzen_Umlegen_Nach(Zusatzfeld3_ID) REFERENCES KoreZusatzfeld3 AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld4 Sachkonto_Kst(Zusatzfeld4_ID) REFERENCES KoreZusatzfeld4 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld4 Waelzen_Umlegen_Nach(Zusatzfeld4_ID) REFERENCES KoreZusatzfeld4 AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Waelzen_Umlegen_Nach:Waelzen_Umlegen_Von Waelzen_Umlegen_Nach(Von_ID) REFERENCES Waelzen_Umlegen_Von AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Waelzen_Umlegen_Von:Kostenstelle Waelzen_Umlegen_Von(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT DENORMALIZE (Hierarchie_Code := Hierarchie_Code);
CREATE FOREIGN KEY Waelzen_Umlegen_Von:Profitcenter Waelzen_Umlegen_Von(Profitcenter_ID) REFERENCES Profitcenter AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Waelzen_Umlegen_Von:Kostenart Waelzen_Umlegen_Von(Kostenart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtEAGldKostenart Waelzen_Umlegen_Von(ExtEAGld_Koart_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtSubEAGldKostenart Waelzen_Umlegen_Von(ExtSubEAGldKoart_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY SammelKostenart Waelzen_Umlegen_Von(SammelKostenart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Mengeneinheit Waelzen_Umlegen_Von(Mengeneinheit_ID) REFERENCES Mengeneinheit AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Aufteilung_Kostenart Waelzen_Umlegen_Von(AufteilungKoart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtEAGldAuftKoart Waelzen_Umlegen_Von(ExtEAGld_AKoart_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtSubEAGldAuftKoart Waelzen_Umlegen_Von(ExtSubEAGldAKoart_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Vorlage Waelzen_Umlegen_Von(Vorlage_ID) REFERENCES Waelzen_Umlegen_Vorl AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtEAGldKst Waelzen_Umlegen_Von(ExtEAGld_Kst_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ExtSubEAGldKst Waelzen_Umlegen_Von(ExtSubEAGld_Kst_ID) REFERENCES EAGliederung AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenstelle ZahlungseingangOP(Kostenstelle_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Profitcenter ZahlungseingangOP(Profitcenter_ID) REFERENCES Profitcenter AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY UmlageNachKostenstelle ZahlungseingangOP(UmlageNachKst_ID) REFERENCES Kostenstelle AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostentraeger ZahlungseingangOP(Kostentraeger_ID) REFERENCES Kostentraeger AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Kostenart ZahlungseingangOP(Kostenart_ID) REFERENCES Kostenart AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Akonto_UVA_Detail ZahlungseingangOP(Akonto_UVA_Detail_ID) REFERENCES UVA_Detail AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungseingangOP_Akonto_Mwst_Sammelkont:Akonto_Mwst_Sammelkonto ZahlungseingangOP(Akonto_Mwst_SKto_ID) REFERENCES Mwst_Sammelkonto AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld1 ZahlungseingangOP(Zusatzfeld1_ID) REFERENCES KoreZusatzfeld1 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld2 ZahlungseingangOP(Zusatzfeld2_ID) REFERENCES KoreZusatzfeld2 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld3 ZahlungseingangOP(Zusatzfeld3_ID) REFERENCES KoreZusatzfeld3 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Zusatzfeld4 ZahlungseingangOP(Zusatzfeld4_ID) REFERENCES KoreZusatzfeld4 AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY ZahlungseingaengeOP:Spender ZahlungseingangOP(Spender_ID) REFERENCES Spender AS n:c ON DELETE RESTRICT;
CREATE FOREIGN KEY Hausfinanzamt ZahlungseingangOP(Hausfinanzamt_ID) REFERENCES Hausfinanzamt AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Mwst_Bereich ZahlungseingangOP(Mwst_Bereich_ID) REFERENCES Mwst_Bereich AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Mwst_Nation ZahlungseingangOP(Mwst_Nation_ID) REFERENCES Nation AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Lieferart ZahlungseingangOP(Lieferart_ID) REFERENCES Lieferart AS n:c OPTIMIZED ON DELETE RESTRICT;
CREATE FOREIGN KEY Waehrung_1 ZahlungseingangOP(Waehrung_1_ID) REFERENCES Waehrung AS n:1 ON DELETE RESTRICT;
CREATE FOREIGN KEY Waelzen_Uml_Vorl_Dat:Waelzen_Umlegen_Von Waelzen_Uml_Vorl_Dat(Von_ID) REFERENCES Waelzen_Umlegen_Von AS 1:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Waelzen_Uml_Vorl_Datum:Waelzen_Umlegen_Vorlage Waelzen_Uml_Vorl_Dat(Vorlage_ID) REFERENCES Waelzen_Umlegen_Vorl AS n:1 ON DELETE CASCADE;
