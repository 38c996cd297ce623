#pragma once
// What a printed record brings along: files that go with its e-mail and documents that print
// with it on a printer. File names are relative to the installation's folder.

#include <QtCore/QString>

class IAttachedFiles {
public:
    virtual ~IAttachedFiles() = default;
    virtual int EMailAttachmentCount() = 0;
    virtual QString EMailAttachmentFileName(int i) = 0;
    virtual QString EMailAttachmentDisplayName(int i) = 0;
    virtual int PrintDocumentCount() = 0;
    virtual QString PrintDocumentFileName(int i) = 0;
};
