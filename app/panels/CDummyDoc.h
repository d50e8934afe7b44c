// The document of a pane view that shows no document (the thumbnail strip, the folder tree): it holds no data.
// Each such view is made with a fresh one and owns it (found among its children by the object name "CDummyDoc"),
// so code that asks a view for its document gets an answer.
#pragma once

#include <QObject>

class CDummyDoc : public QObject
{
public:
    explicit CDummyDoc(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("CDummyDoc")); }
};
