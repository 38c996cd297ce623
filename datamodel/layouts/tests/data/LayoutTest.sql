-- A small database with every field kind the table layouts know, for the layout tests.
DEFINE TestEIDBase = 0;
CREATE DICTIONARY USING 'db';
INCLUDE 'LayoutTestShared.sql';
CREATE TABLE Adresse USING 'Adresse.100' OWNER 'tst' OWNERACCESS READ WITH REPLACE (PRIMARY KEY (ID),
  ID AUTOID, Name CHAR(30) (UPCASE), Kuerzel CHAR(1) (INIT), Geburtstag DATE, Uhrzeit TIME,
  Drucker DRUCKER[3] (INIT),
  Schacht SCHACHT[2] (INIT), Betrag_1 CURRENCY (SFX EURO_CURR_DEF), Betrag_2 CURRENCY, Saldo CURRENCY,
  Faktor FLOAT(8), Stufe UNSIGNED(1), Prio INTEGER(1), Art ADRESSART, Anrede ANREDE, Zahl INTEGER(2) (INIT),
  Aktiv LOGICAL(1) (INIT), Gesperrt LOGICAL(1), Kommentar CHAR(20), Haupt_Adresse_ID REFID,
  Brief NOTE(300) (SFX RTF))
  WITH INDEX (Name CASE, Geburtstag DESC SEG, Uhrzeit);
SET DEFAULT Adresse.Zahl = 42;
SET DEFAULT Adresse.Aktiv = True;
SET DEFAULT Adresse.Kommentar = 'ohne INIT';
SET DEFAULT Adresse.Art = aaGeschaeft;
CREATE TABLE Konto USING 'Konto.100' OWNER 'tst' OWNERACCESS READ WITH REPLACE (PRIMARY KEY (Konto_ID: ID),
  ID AUTOID, Ktonr KTONR, Kontoart KONTOART, Matchcode MATCHCODE, Kunde_Adresse_ID REFID,
  Adresse_ID REFID, Fibu_aktuell LOGICAL(1), Vozi_aktuell LOGICAL(1))
  WITH INDEX (Ktonr UNIQUE, Kontoart: Kontoart SEG UNIQUE, Ktonr UNIQUE, Matchcode SEG CASE MOD, ID DESC MOD,
  Kunde_Adresse_ID NULL);
SET DEFAULT Konto.Kontoart = kaKunde;
CREATE TABLE Konto_Daten USING 'KtoDat.100' OWNER 'tst' OWNERACCESS READ WITH REPLACE (PRIMARY KEY (Konto_ID, Segment),
  Konto_ID REFID, Segment INTEGER(2), Daten LVAR(100));
CREATE TABLE Vermerk USING 'Vermerk.100' OWNER 'tst' OWNERACCESS READ WITH REPLACE (PRIMARY KEY (ID),
  ID AUTOID, Adresse_ID REFID, Notiz NOTE(40));
CREATE FOREIGN KEY Kunden:Kunde Konto (Kunde_Adresse_ID) REFERENCES Adresse AS n:c OPTIMIZED;
CREATE FOREIGN KEY Konten:Adresse Konto (Adresse_ID) REFERENCES Adresse AS n:c ON DELETE SET TO NULL;
CREATE FOREIGN KEY Filialen:Hauptadresse Adresse (Haupt_Adresse_ID) REFERENCES Adresse AS n:c;
CREATE FOREIGN KEY AlleKontenDieAufDieseAdresseVerweisenUndMehr:Adressverweis Konto (Adresse_ID) REFERENCES Adresse AS UNSAFE;
CREATE FOREIGN KEY Vermerke:Adresse Vermerk (Adresse_ID) REFERENCES Adresse AS n:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Segmente Konto_Daten (Konto_ID) REFERENCES Konto AS n:1 ON DELETE CASCADE;
