#!/usr/bin/python3
"""Makes a user of the test Cyrus server: the user's password in the SASL database and the
user's mailbox (made by the administrator over IMAP). The user's first login makes the address
book home, with one empty book "personal" in it.

Usage: cyrus-add-user.py DIR STATE IMAP_PORT NAME PASSWORD (DIR/admin-password holds the
administrator's password; STATE is the server's folder, with the SASL database)
"""
import imaplib
import subprocess
import sys

folder, state, imap_port, name, password = sys.argv[1:6]
subprocess.run(["saslpasswd2", "-c", "-p", "-f", state + "/sasldb", name],
               input=password.encode(), check=True)
with open(folder + "/admin-password") as secret:
    admin = secret.read().strip()
imap = imaplib.IMAP4("127.0.0.1", int(imap_port))
imap.login("admin", admin)
status, answer = imap.create("user/" + name)
if status != "OK":
    sys.exit("cannot make the mailbox of %s: %s" % (name, answer))
imap.logout()
