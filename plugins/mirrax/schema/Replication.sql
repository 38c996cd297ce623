-- Replication database "Replication": the headers of the transaction files of a client's Rep
-- folder, the subscribers and what each has been sent.
DEFINE DataDir = 'Rep';
DEFINE DataOwnerName = 'QWF';
DEFINE MajorProductVersion = 3;
DEFINE MinorProductVersion = 0;
DEFINE VersionExt = '.' + FormatZahl('000', MajorProductVersion * 100 + MinorProductVersion);

CREATE DICTIONARY USING DataDir WITH REPLACE COMPAT;

SET DOMAIN TYPE AUTOID = AUTOINC(4) : 'TAutoID = Longint';
SET DOMAIN FLAGS AUTOID = NO WRITE;
SET DOMAIN TYPE UNSAFEREFID = INTEGER(4) : 'TUnsafeRefID = Longint';
SET DOMAIN NULL UNSAFEREFID = 0;
SET DOMAIN TYPE REFID = INTEGER(4) : 'TRefID = Longint';
SET DOMAIN NULL REFID = 0;
SET DOMAIN FLAGS REFID = NO WRITE;

CREATE TABLE Transaction USING 'Transact' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Date DATE,
  Time TIME,
  User_ID UNSAFEREFID
);

CREATE TABLE Subscriber USING 'Subscrib' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Bootstrap LOGICAL(1),
  Rep_Queue CHAR(254),
  TransferBinaries LOGICAL(1),
  LastBootstrap DATE
);

CREATE TABLE Subscriber_Progress USING 'Subspro' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(Subscriber_ID),
  Subscriber_ID REFID,
  Sent_Transaction_ID UNSAFEREFID,
  Ack_Transaction_ID UNSAFEREFID,
  MessageCount INTEGER(4)
);

-- On a receiving installation: the last transaction and message applied from each queue,
-- written in the engine transaction that applies them.
CREATE TABLE Received USING 'Received' + VersionExt
  PAGESIZE 1024 PREALLOCATE 1 OWNER DataOwnerName OWNERACCESS READ WITH REPLACE
(
  PRIMARY KEY(ID),
  ID AUTOID,
  Rx_Queue CHAR(254),
  Transaction_ID UNSAFEREFID,
  MessageCount INTEGER(4)
);

CREATE FOREIGN KEY Progress:Subscriber Subscriber_Progress(Subscriber_ID) REFERENCES Subscriber AS 1:1 ON DELETE CASCADE;
CREATE FOREIGN KEY Subscribers_Sent:Sent_Transaction Subscriber_Progress(Sent_Transaction_ID) REFERENCES Transaction AS UNSAFE;
CREATE FOREIGN KEY Subscribers_Ack:Ack_Transaction Subscriber_Progress(Ack_Transaction_ID) REFERENCES Transaction AS UNSAFE;
