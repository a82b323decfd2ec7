#!/usr/bin/python3
"""A small CardDAV server for the tests, written from RFC 4918, RFC 6352 and RFC 9110: it
serves the .vcf files of FOLDER as the one address book /book/ on 127.0.0.1 and a free port,
which it writes to PORTFILE once it listens. Every request is noted in FOLDER/../requests as
"METHOD PATH AUTH", AUTH being "auth" when it carried an Authorization header, else "-".

MODE makes it answer as some real servers do, or as a hostile one would:
  plain            as the RFCs say: PROPFIND, REPORT (addressbook-query), GET, PUT and DELETE,
                   If-Match compared strongly (a weak ETag never matches), If-None-Match: *
  no-report        REPORT is refused (405): the client reads card by card
  cr-entity        address-data is written with every CR as &#13; (as some XML writers do)
  gone             the collection is not there: PROPFIND answers 207 with a 404 inside
  weak-etag        every ETag is weak (W/"...")
  redirect-put     PUT and DELETE are redirected (301) to /moved/, where a PUT without a body
                   is answered 207, as a server may answer a request it does not understand
  redirect-away    PROPFIND of /book/ is redirected (302) to the same book on OTHERPORT, another
                   origin
  endless          PROPFIND answers a multistatus that never ends
  drip             PROPFIND answers a multistatus two bytes a second
  refuse-create    a PUT that would create a card (If-None-Match: *) is refused: 507
  drop-put         the second PUT is carried out, but its connection closes before the answer
  hang-put         the second PUT is carried out, but its answer never comes
  refuse-delete    every DELETE is refused (503) and the card stays
  valid-data       a PUT of a vCard 3.0 without N (which Cyrus refuses), or of a card with the
                   property X-INVALID, is answered 403 with the precondition
                   CARDDAV:valid-address-data in a DAV:error body (RFC 6352 6.3.2.1)
  own-names        a PUT that creates a card stores it as "kept-NAME" (as Calypso keeps a card
                   under a name of its own), answering 201 without saying where
  own-names-located  the same, and the 201 names where in its Location
  digest           every request needs HTTP Digest authentication (RFC 7616: MD5, qop=auth) as
                   bob with the password hunter2; any other is answered 401 with a Digest
                   challenge only (as SabreDAV's own authentication backend answers)

Usage: fault-server.py FOLDER PORTFILE MODE [OTHERPORT]
"""
import hashlib
import http.server
import os
import sys
import threading
import time
from xml.sax.saxutils import escape

FOLDER, PORTFILE, MODE = sys.argv[1], sys.argv[2], sys.argv[3]
OTHERPORT = sys.argv[4] if len(sys.argv) > 4 else "1"
LOG = os.path.join(os.path.dirname(os.path.abspath(FOLDER)), "requests")
PUTS = [0]
REALM, NONCE = "Cards", "d3b07384d113edec49eaa6238ad5ff00"
PUTS_LOCK = threading.Lock()


def etag(path):
    with open(path, "rb") as card:
        tag = '"' + hashlib.sha1(card.read()).hexdigest() + '"'
    return "W/" + tag if MODE == "weak-etag" else tag


def strong_match(header, path):
    """RFC 9110 13.1.1: If-Match uses the strong comparison, so a weak tag never matches."""
    if header is None or not os.path.exists(path):
        return header is None
    tags = [tag.strip() for tag in header.split(",")]
    current = etag(path)
    return "*" in tags or (not current.startswith("W/") and current in tags)


def valid_address_data(body):
    """A 3.0 card must have N (RFC 2426 5); X-INVALID stands for any other fault."""
    lines = [line.split(":", 1)[0].split(";", 1)[0].upper()
             for line in body.decode("utf-8", "replace").replace("\r\n", "\n").split("\n")]
    if "X-INVALID" in lines:
        return False
    return not (b"VERSION:3.0" in body and "N" not in lines)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def note(self):
        with open(LOG, "a") as log:
            auth = "auth" if self.headers.get("Authorization") else "-"
            log.write("%s %s %s\n" % (self.command, self.path, auth))
        if MODE == "digest" and not self.digest_accepted():
            self.body()
            self.reply(401, b"", [("WWW-Authenticate", 'Digest realm="%s", nonce="%s", '
                                   'qop="auth", algorithm=MD5' % (REALM, NONCE))])
            return False
        return True

    def digest_accepted(self):
        header = self.headers.get("Authorization", "")
        if not header.startswith("Digest "):
            return False
        fields = {}
        for part in header[len("Digest "):].split(","):
            name, _, value = part.strip().partition("=")
            fields[name] = value.strip('"')
        md5 = lambda text: hashlib.md5(text.encode()).hexdigest()
        known = md5("bob:%s:hunter2" % REALM)
        asked = md5("%s:%s" % (self.command, fields.get("uri", "")))
        expected = md5(":".join([known, NONCE, fields.get("nc", ""), fields.get("cnonce", ""),
                                 "auth", asked]))
        return fields.get("username") == "bob" and fields.get("response") == expected

    def body(self):
        return self.rfile.read(int(self.headers.get("Content-Length", 0)))

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def multistatus(self, responses):
        body = ('<?xml version="1.0" encoding="utf-8"?><d:multistatus xmlns:d="DAV:" '
                'xmlns:c="urn:ietf:params:xml:ns:carddav">' + "".join(responses) +
                "</d:multistatus>").encode()
        self.reply(207, body, [("Content-Type", "application/xml; charset=utf-8")])

    def endless(self, drip=False):
        self.send_response(207)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        try:
            self.wfile.write(b'<?xml version="1.0"?><d:multistatus xmlns:d="DAV:">')
            while True:
                if drip:
                    self.wfile.write(b"<d")
                    self.wfile.flush()
                    time.sleep(1)
                else:
                    self.wfile.write(b"<d:response>" * 4096)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def card_path(self):
        name = self.path.rsplit("/", 1)[-1]
        if not self.path.startswith("/book/") or not name.endswith(".vcf"):
            return None
        return os.path.join(FOLDER, name)

    def card_response(self, name, data=None):
        path = os.path.join(FOLDER, name)
        prop = "<d:resourcetype/><d:getetag>%s</d:getetag>" % escape(etag(path))
        if data is not None:
            text = escape(data)
            if MODE == "cr-entity":
                text = text.replace("\r", "&#13;")
            prop += "<c:address-data>%s</c:address-data>" % text
        return ('<d:response><d:href>/book/%s</d:href><d:propstat><d:prop>%s</d:prop>'
                '<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>'
                % (escape(name), prop))

    def cards(self):
        return sorted(name for name in os.listdir(FOLDER) if name.endswith(".vcf"))

    def do_PROPFIND(self):
        if not self.note():
            return
        self.body()
        if self.path != "/book/":
            return self.reply(404)
        if MODE == "endless":
            return self.endless()
        if MODE == "drip":
            return self.endless(drip=True)
        if MODE == "redirect-away":
            return self.reply(302, b"", [("Location", "http://127.0.0.1:%s/book/" % OTHERPORT)])
        if MODE == "gone":
            return self.multistatus(['<d:response><d:href>/book/</d:href>'
                                     '<d:status>HTTP/1.1 404 Not Found</d:status></d:response>'])
        responses = ['<d:response><d:href>/book/</d:href><d:propstat><d:prop><d:resourcetype>'
                     '<d:collection/><c:addressbook/></d:resourcetype><d:displayname>Book'
                     '</d:displayname></d:prop><d:status>HTTP/1.1 200 OK</d:status>'
                     '</d:propstat></d:response>']
        if self.headers.get("Depth") == "1":
            responses += [self.card_response(name) for name in self.cards()]
        self.multistatus(responses)

    def do_REPORT(self):
        if not self.note():
            return
        self.body()
        if MODE == "no-report":
            return self.reply(405)
        responses = []
        for name in self.cards():
            with open(os.path.join(FOLDER, name), newline="") as card:
                responses.append(self.card_response(name, card.read()))
        self.multistatus(responses)

    def do_GET(self):
        if not self.note():
            return
        path = self.card_path()
        if path is None or not os.path.exists(path):
            return self.reply(404)
        with open(path, "rb") as card:
            self.reply(200, card.read(), [("Content-Type", "text/vcard"), ("ETag", etag(path))])

    def do_HEAD(self):
        if not self.note():
            return
        path = self.card_path()
        if path is None or not os.path.exists(path):
            return self.reply(404)
        self.send_response(200)
        self.send_header("ETag", etag(path))
        self.send_header("Content-Length", "0")
        self.end_headers()

    def redirected(self):
        if MODE != "redirect-put":
            return False
        if self.path.startswith("/moved/"):
            self.multistatus([])  # a 207 that changed nothing
        else:
            self.reply(301, b"", [("Location", self.path.replace("/book/", "/moved/", 1))])
        return True

    def do_PUT(self):
        if not self.note():
            return
        body = self.body()
        if self.redirected():
            return
        path = self.card_path()
        if path is None:
            return self.reply(403)
        if MODE == "valid-data" and not valid_address_data(body):
            return self.reply(403, b'<?xml version="1.0" encoding="utf-8"?><d:error xmlns:d="DAV:" '
                              b'xmlns:c="urn:ietf:params:xml:ns:carddav"><c:valid-address-data/>'
                              b'</d:error>', [("Content-Type", "application/xml")])
        if self.headers.get("If-None-Match") == "*":
            if MODE == "refuse-create":
                return self.reply(507)
            if os.path.exists(path):
                return self.reply(412)
        if not strong_match(self.headers.get("If-Match"), path):
            return self.reply(412)
        created = not os.path.exists(path)
        if created and MODE.startswith("own-names"):
            path = os.path.join(FOLDER, "kept-" + os.path.basename(path))
            with open(path, "wb") as card:
                card.write(body)
            where = [("Location", "/book/" + os.path.basename(path))]
            return self.reply(201, b"", [("ETag", etag(path))] +
                              (where if MODE == "own-names-located" else []))
        with open(path, "wb") as card:
            card.write(body)
        with PUTS_LOCK:
            PUTS[0] += 1
            dropped = MODE == "drop-put" and PUTS[0] == 2
            hung = MODE == "hang-put" and PUTS[0] == 2
        while hung:
            time.sleep(60)
        if dropped:
            self.close_connection = True
            return
        self.reply(204, b"", [("ETag", etag(path))])

    def do_DELETE(self):
        if not self.note():
            return
        if self.redirected():
            return
        if MODE == "refuse-delete":
            return self.reply(503)
        path = self.card_path()
        if path is None or not os.path.exists(path):
            return self.reply(404)
        if not strong_match(self.headers.get("If-Match"), path):
            return self.reply(412)
        os.remove(path)
        self.reply(204)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(PORTFILE + ".tmp", "w") as port:
    port.write(str(server.server_address[1]))
os.rename(PORTFILE + ".tmp", PORTFILE)
server.serve_forever()
