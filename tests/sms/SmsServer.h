// A message service for the tests: a real HTTP server on a free loopback port. It keeps every
// request's bytes and answers by the last digit of the number in the request:
//   0 success, 1 SOAP fault (HTTP 500), 2 HTTP 500 without a SOAP body, 3 no answer at all,
//   4 the service rejects the number (return value -3).
#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace qvtest {

// Collects the bytes of each connection until a whole HTTP request is there, records it as an
// SmsRequest and answers once before closing. All of this runs from socket signals on the thread
// that made the server, so that thread has to keep processing events while a client waits. Tests
// read the recorded requests and choose the reply through the number they send.
struct SmsRequest {
    QByteArray head; // request line and headers
    QByteArray body;
    // Names match without regard to case, and trimming also removes the "\r" left by splitting at
    // "\n". A missing header gives an empty array, which toInt turns into 0, so a request without
    // Content-Length counts as having no body.
    QByteArray header(const QByteArray &name) const {
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ':'))
                return line.mid(name.size() + 1).trimmed();
        return {};
    }
};

class SmsServer : public QObject {
public:
    SmsServer() {
        // Port 0 lets the system pick a free one; url() then reads the port actually given.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                // One buffer per connection, since a request may arrive in several pieces. It is
                // freed together with the socket on disconnect.
                auto *buffer = new QByteArray;
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                    buffer->append(s->readAll());
                    handle(s, *buffer);
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/sms/service").arg(server.serverPort()); }

    QList<SmsRequest> requests;
    QTcpServer server;

private:
    void handle(QTcpSocket *s, QByteArray &buffer) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        SmsRequest r;
        r.head = buffer.left(end);
        const int length = r.header("Content-Length").toInt();
        // With the blank line at 150 and a length of 400, nothing happens until 554 bytes are in;
        // readyRead calls again for the rest.
        if (buffer.size() < end + 4 + length)
            return;
        r.body = buffer.mid(end + 4, length);
        // Must come before the answer: answering closes the socket, and if the disconnect
        // completes at once its handler deletes this buffer.
        buffer.remove(0, end + 4 + length);
        requests << r;
        static const QRegularExpression mobile(QStringLiteral("<mobile>(\\d+)</mobile>"));
        const QString number = mobile.match(QString::fromLatin1(r.body)).captured(1);
        // A body without a readable number is treated as a success.
        const QChar mode = number.isEmpty() ? QLatin1Char('0') : number.back();
        const QByteArray envelope =
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>"
            "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:ns1=\"urn:server\"><SOAP-ENV:Body>";
        const QByteArray close = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
        if (mode == QLatin1Char('0'))
            answer(s, "200 OK",
                   envelope + "<ns1:sendSmsResponse><return>0</return></ns1:sendSmsResponse>" + close);
        else if (mode == QLatin1Char('1'))
            answer(s, "500 Internal Server Error",
                   envelope +
                       "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>\xd5\xcb\xbb\xa7"
                       "\xd3\xe0\xb6\xee\xb2\xbb\xd7\xe3 &lt;b&gt;</faultstring></SOAP-ENV:Fault>" +
                       close);
        else if (mode == QLatin1Char('2'))
            answer(s, "500 Internal Server Error", "<html><body>server error</body></html>", "text/html");
        else if (mode == QLatin1Char('4'))
            answer(s, "200 OK",
                   envelope + "<ns1:sendSmsResponse><return>-3</return></ns1:sendSmsResponse>" + close);
        // '3': the request is read and never answered.
    }
    static void answer(QTcpSocket *s, const QByteArray &status, const QByteArray &body,
                       const QByteArray &type = "text/xml; charset=gb2312") {
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->flush();
        // Pending bytes are still written before the socket closes, so the client gets the whole
        // reply.
        s->disconnectFromHost();
    }
};

} // namespace qvtest
