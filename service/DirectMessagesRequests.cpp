/*
 * Builds the addresses for listing and destroying direct messages, sends the requests and decides
 * from status and body whether each one counts as done. Both public requests run through one
 * blocking exchange, then judge its result: a list accepts a non-2xx answer that carries a
 * rejection document, while a destroy refuses a 2xx answer whose document contradicts it. A
 * refusal is thrown inside the try block, so it ends in the same message box and empty outcome as
 * a failed request.
 */
#include "service/DirectMessagesRequests.h"

#include "platform/XmlDocument.h"
#include "platform/XmlHttpRequest.h"

namespace service {
namespace {

bool isSuccessStatus(long status) {
    return status >= 200 && status <= 299;
}

// The `hash` may stand at any depth. A body that is not well-formed loads without elements and so
// gives false.
bool holdsRejectionDocument(const QString &body) {
    platform::XmlDocument document;
    document.setAsync(QStringLiteral("false"));
    document.loadXML(body);
    return document.getElementsByTagName(QStringLiteral("hash")).length() > 0;
}

// A 2xx answer to a destroy that says otherwise: an error document, or a message other than the
// one asked for. An empty answer, or one that names no message, is taken at its status.
bool contradictsDestroy(const QString &body, std::int32_t ID) {
    if (body.isEmpty())
        return false;
    platform::XmlDocument document;
    document.setAsync(QStringLiteral("false"));
    document.loadXML(body);
    if (document.getElementsByTagName(QStringLiteral("hash")).length() > 0)
        return true;
    const platform::XmlNodeList messages =
        document.getElementsByTagName(QStringLiteral("direct_message"));
    // Checking length() before each item(0) keeps an incomplete document away from calls on a
    // missing node; it gives false, and the status decides.
    if (messages.length() == 0)
        return false;
    const platform::XmlNodeList ids = messages.item(0).getElementsByTagName(QStringLiteral("id"));
    if (ids.length() == 0)
        return false;
    const platform::XmlNodeList children = ids.item(0).childNodes();
    if (children.length() == 0)
        return false;
    const std::optional<QString> text = children.item(0).nodeValue();
    bool isNumber = false;
    // Parsing to 64 bits keeps a large number from wrapping onto ID: 4294967301 stays different
    // from 5, though its low 32 bits equal 5. Text that is no number leaves isNumber false and
    // contradicts nothing.
    const qlonglong named = text ? text->toLongLong(&isNumber) : 0;
    return isNumber && named != ID;
}

struct Exchange {
    QString body;
    long status = 0;
};

// Body and status are taken out together because the request object ends with this call.
// Exceptions pass through to the caller's catch block.
Exchange exchange(const QString &method, const QString &address, const Credentials &credentials) {
    platform::XmlHttpRequest request;
    request.open(method, address, false, credentials.user, credentials.password);
    request.send();
    return {request.responseText(), request.status()};
}

} // namespace

// `root` is joined as it stands, so it must not end in a slash.
QString listAddress(const QString &root, Mailbox mailbox) {
    return root + (mailbox == Mailbox::Received
                       ? QStringLiteral("/direct_messages.xml?count=200")
                       : QStringLiteral("/direct_messages/sent.xml?count=200"));
}

QString destroyAddress(const QString &root, std::int32_t ID) {
    return root + QStringLiteral("/direct_messages/destroy/") + QString::number(ID) +
           QStringLiteral(".xml");
}

RequestOutcome GetDirectMessages(const QString &root, Mailbox mailbox,
                                 const Credentials &credentials,
                                 const platform::MessageBoxFn &msgBox) {
    const QString address = listAddress(root, mailbox);
    try {
        Exchange response = exchange(QStringLiteral("GET"), address, credentials);
        // A refusal of the credentials is a document for the check to read; any other answer
        // outside 2xx is no list, and must not be taken for an empty one.
        if (!isSuccessStatus(response.status) && !holdsRejectionDocument(response.body))
            throw platform::Failure("list request refused");
        return {std::move(response.body), true};
    } catch (...) {
        msgBox(QStringLiteral(
                   "Error encountered while retrieving Direct Messages from your twitter account."),
               platform::vbCritical);
        // The empty outcome has succeeded false, which sets it apart from an answer with an empty
        // body.
        return {};
    }
}

RequestOutcome DeleteDirectMessages(const QString &root, std::int32_t ID,
                                    const Credentials &credentials,
                                    const platform::MessageBoxFn &msgBox) {
    try {
        Exchange response =
            exchange(QStringLiteral("DELETE"), destroyAddress(root, ID), credentials);
        // The body is parsed only for a 2xx status. For ID 5, a 200 naming message 7 fails, and a
        // 404 fails unread.
        if (!isSuccessStatus(response.status) || contradictsDestroy(response.body, ID))
            throw platform::Failure("destroy request refused");
        return {std::move(response.body), true};
    } catch (...) {
        msgBox(QStringLiteral("Error encountered while deleting Direct Message with ID: ") +
                   QString::number(ID),
               platform::vbCritical);
        return {};
    }
}

} // namespace service
