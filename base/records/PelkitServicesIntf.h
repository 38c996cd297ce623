/*
 * Declares abstract interfaces in two groups: listeners that are told of record, dictionary and
 * form events, and services through which a form gives access to its widget, menu and data record.
 * A form listener receives the service together with the event and can reach the form through it.
 * Records, dictionaries and widgets appear only as pointers, so forward declarations are enough
 * here.
 */
#pragma once
// The listener and service interfaces through which other deliverables follow the record
// layer and the forms. Their identities stay those of the original interfaces.

#include <QtCore/QString>
#include <cstdint>

class TRecord;
class TDictionary;
class QWidget;
class QMenu;

// The values are numbered by position, from coInsert = 0 to coAfterGet = 15. A new entry in the
// middle would renumber those behind it for listeners built earlier, so the order must stay.
enum TDBChangeOp : uint8_t {
    coInsert, coUpdate, coRemove, coPreInsert, coPreUpdate, coPreRemove, coBeforeInsert,
    coBeforeUpdate, coBeforeRemove, coAfterInsert, coAfterUpdate, coAfterRemove, coGet, coPreGet,
    coBeforGet, coAfterGet
};

enum TDBOp : uint8_t { doOpen, doClose, doAlreadyOpen, doStillOpen, doAfterOpen, doBeforeClose };

enum TFormNotification : uint8_t {
    fnConstruct, fnCreate, fnShow, fnHide, fnDestroy, fnDestruct, fnAlreadyExists, fnStillExists
};
enum TMenuPos : uint8_t { mpBefore, mpAfter, mpChild };
enum TActionPos : uint8_t { apBefore, apAfter };

// The order of the virtual methods is part of the binary contract with separately built listeners,
// as are their signatures.
class IDBChangeNotification {
public:
    static constexpr const char* IID = "{69ED0550-D7E6-11D3-A94F-00104B487580}";
    virtual ~IDBChangeNotification() = default;
    virtual void Notification(TDBChangeOp op, TRecord* rec) = 0;
    virtual void BeginTransaction() = 0;
    virtual void EndTransaction() = 0;
    virtual void PrepareEndTransaction() = 0;
    virtual void AfterEndTransaction() = 0;
    virtual void AbortTransaction() = 0;
    virtual void PrepareAbortTransaction() = 0;
};

class IDBOperationNotification {
public:
    static constexpr const char* IID = "{98CAE44B-B78D-4337-BC2B-2B55AF30BC90}";
    virtual ~IDBOperationNotification() = default;
    virtual void Notification(TDBOp op, TDictionary* dict) = 0;
};

class IFormBaseService {
public:
    static constexpr const char* IID = "{22F5C9F3-9A89-40C3-81AA-3DC06FE9DF82}";
    virtual ~IFormBaseService() = default;
    virtual QWidget* GetForm() = 0;
    virtual QMenu* GetExtensiblePopupMenu() = 0;
};

class IFormDataService {
public:
    static constexpr const char* IID = "{A559B75F-D0C3-4487-8A91-E2BAA7382480}";
    virtual ~IFormDataService() = default;
    virtual TRecord* GetDataRec() = 0;
};

// Adds no method, only an identity: this IID hides the inherited one, so the static type through
// which IID is named decides which string is used.
class IFormBrowseService : public IFormDataService {
public:
    static constexpr const char* IID = "{30521807-0BE8-4F42-948B-6D7095485149}";
};

class IFormDetailService : public IFormDataService {
public:
    static constexpr const char* IID = "{3AC63A82-5EE8-4323-9A8A-710F96B09416}";
};

class IFormBaseNotification {
public:
    static constexpr const char* IID = "{D6E6E18D-938E-4AA7-976F-7B8133EDAD9D}";
    virtual ~IFormBaseNotification() = default;
    virtual void Notification(IFormBaseService* service, TFormNotification n) = 0;
};
