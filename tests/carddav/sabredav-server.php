<?php
// A SabreDAV CardDAV server for the tests, run by PHP's built-in server: Debian's php-sabre-dav
// with its PDO backends on SQLite in ORVANTIS_SABRE_DIR. Users and their passwords are the
// "name:password" lines of ORVANTIS_SABRE_DIR/users, read at each login; a user's principal is
// made at the first login. ORVANTIS_SABRE_AUTH is "basic" or "digest" (what SabreDAV's own
// authentication backend asks for).
$dir = getenv('ORVANTIS_SABRE_DIR');
$auth = getenv('ORVANTIS_SABRE_AUTH');

require_once 'Sabre/autoload.php';

$pdo = new PDO('sqlite:' . $dir . '/db.sqlite');
$pdo->setAttribute(PDO::ATTR_ERRMODE, PDO::ERRMODE_EXCEPTION);
$pdo->setAttribute(PDO::ATTR_TIMEOUT, 30);

function orvantis_password($dir, $user) {
    foreach (file($dir . '/users', FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES) as $line) {
        $parts = explode(':', $line, 2);
        if (count($parts) == 2 && $parts[0] === $user) return $parts[1];
    }
    return null;
}

function orvantis_principal($pdo, $user) {
    $add = $pdo->prepare('INSERT OR IGNORE INTO principals (uri, email, displayname) VALUES (?, ?, ?)');
    $add->execute(array('principals/' . $user, $user . '@example.org', $user));
}

class OrvantisBasicUsers extends Sabre\DAV\Auth\Backend\AbstractBasic {
    function __construct($dir, $pdo) { $this->dir = $dir; $this->pdo = $pdo; }
    protected function validateUserPass($username, $password) {
        $known = orvantis_password($this->dir, $username);
        if ($known === null || !hash_equals($known, $password)) return false;
        orvantis_principal($this->pdo, $username);
        return true;
    }
}

class OrvantisDigestUsers extends Sabre\DAV\Auth\Backend\AbstractDigest {
    function __construct($dir, $pdo) { $this->dir = $dir; $this->pdo = $pdo; }
    public function getDigestHash($realm, $username) {
        $known = orvantis_password($this->dir, $username);
        if ($known === null) return null;
        orvantis_principal($this->pdo, $username);
        return md5($username . ':' . $realm . ':' . $known);
    }
}

$authBackend = $auth === 'digest' ? new OrvantisDigestUsers($dir, $pdo) : new OrvantisBasicUsers($dir, $pdo);
$principalBackend = new Sabre\DAVACL\PrincipalBackend\PDO($pdo);
$carddavBackend = new Sabre\CardDAV\Backend\PDO($pdo);

$server = new Sabre\DAV\Server(array(
    new Sabre\DAVACL\PrincipalCollection($principalBackend),
    new Sabre\CardDAV\AddressBookRoot($principalBackend, $carddavBackend),
));
$server->setBaseUri('/');
$server->addPlugin(new Sabre\DAV\Auth\Plugin($authBackend, 'SabreDAV'));
$server->addPlugin(new Sabre\CardDAV\Plugin());
$server->addPlugin(new Sabre\DAVACL\Plugin());
$server->exec();
