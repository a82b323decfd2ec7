#!/usr/bin/python3
"""A CardDAV server without REPORT, for the test of the PROPFIND-and-GET way of loading a
book: it serves the .vcf files of FOLDER as the one address book /book/ on 127.0.0.1 and a
free port, which it writes to PORTFILE once it listens. REPORT is refused (405); PUT with
If-Match writes a card.

Usage: no-report-server.py FOLDER PORTFILE
"""
import hashlib
import http.server
import os
import sys
from xml.sax.saxutils import escape

FOLDER, PORTFILE = sys.argv[1], sys.argv[2]


def etag(path):
    with open(path, "rb") as card:
        return '"' + hashlib.sha1(card.read()).hexdigest() + '"'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def card_path(self):
        name = self.path.rsplit("/", 1)[-1]
        if not self.path.startswith("/book/") or "/" in name or not name.endswith(".vcf"):
            return None
        return os.path.join(FOLDER, name)

    def do_PROPFIND(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if self.path != "/book/":
            return self.reply(404)
        parts = ['<?xml version="1.0"?><d:multistatus xmlns:d="DAV:" '
                 'xmlns:c="urn:ietf:params:xml:ns:carddav">'
                 '<d:response><d:href>/book/</d:href><d:propstat><d:prop><d:resourcetype>'
                 '<d:collection/><c:addressbook/></d:resourcetype><d:displayname>Plain'
                 '</d:displayname></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>'
                 '</d:response>']
        for name in sorted(os.listdir(FOLDER)):
            parts.append('<d:response><d:href>/book/%s</d:href><d:propstat><d:prop>'
                         '<d:resourcetype/><d:getetag>%s</d:getetag></d:prop>'
                         '<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>'
                         % (escape(name), escape(etag(os.path.join(FOLDER, name)))))
        parts.append("</d:multistatus>")
        self.reply(207, "".join(parts).encode(), [("Content-Type", "application/xml")])

    def do_REPORT(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.reply(405)

    def do_GET(self):
        path = self.card_path()
        if path is None or not os.path.exists(path):
            return self.reply(404)
        with open(path, "rb") as card:
            self.reply(200, card.read(), [("Content-Type", "text/vcard"), ("ETag", etag(path))])

    def do_PUT(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        path = self.card_path()
        if path is None:
            return self.reply(403)
        if os.path.exists(path) and self.headers.get("If-Match") != etag(path):
            return self.reply(412)
        with open(path, "wb") as card:
            card.write(body)
        self.reply(204, b"", [("ETag", etag(path))])


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(PORTFILE + ".tmp", "w") as port:
    port.write(str(server.server_address[1]))
os.rename(PORTFILE + ".tmp", PORTFILE)
server.serve_forever()
