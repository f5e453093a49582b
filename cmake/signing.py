"""Authenticode signing (SHA-256) of the Windows programs with osslsigncode, for
release_archive.py. The options come in a file, one NAME=VALUE a line, VALUE empty where not
given:

  tool            osslsigncode
  openssl         openssl, to read the certificate's dates
  certificate     a PKCS#12 file; with pkcs11-module, a certificate file (PEM or DER, as
                  the certificate authority sends it) or the PKCS#11 URI of the certificate
                  on the token
  password-file   the PKCS#12 file's password, or the token's PIN
  pkcs11-module   the PKCS#11 module of a token, an HSM or a cloud signing service
  key             the PKCS#11 URI of the key on the token
  timestamp-url   an RFC 3161 time-stamping server
  ca-file         the root certificates (PEM) the signatures and their time stamps are
                  verified against; osslsigncode's own list where empty
  signed-dir      where the signed programs go

Before signing, a certificate given as a file must be valid now: an expired one, or one not
yet valid, stops the release with a message that says which. (A certificate on the token is
held to its dates by the verification.) After signing, each program's signature is verified,
and a failure of either stops the release."""
import datetime
import pathlib
import subprocess

OPTIONS = ("tool", "openssl", "certificate", "password-file", "pkcs11-module", "key",
           "timestamp-url", "ca-file", "signed-dir")


class SigningError(Exception):
    pass


def parse(path):
    options = dict.fromkeys(OPTIONS, "")
    for line in path.read_text().splitlines():
        name, _, value = line.partition("=")
        if name not in options:
            raise SigningError(f"{path}: unknown signing option {name}")
        options[name] = value
    return options


def run(command, data=None):
    return subprocess.run(command, input=data, capture_output=True)


def last_lines(result, count=4):
    text = (result.stdout + result.stderr).decode(errors="replace")
    lines = [line for line in text.splitlines() if line.strip()]
    return "\n".join("    " + line for line in lines[-count:])


def certificate_pem(options):
    """The certificate file's certificate, in PEM; None where it is on the token."""
    openssl, certificate, password = (options["openssl"], options["certificate"],
                                      options["password-file"])
    if certificate.startswith("pkcs11:"):
        return None
    if options["pkcs11-module"]:
        commands = [[openssl, "x509", "-inform", form, "-in", certificate] for form in ("PEM", "DER")]
    else:
        passin = f"file:{password}" if password else "pass:"
        # Files that Windows exports still use ciphers that OpenSSL 3 keeps as legacy.
        commands = [[openssl, "pkcs12", "-in", certificate, "-passin", passin, "-nokeys",
                     "-clcerts"] + legacy for legacy in ([], ["-legacy"])]
    for command in commands:
        result = run(command)
        if result.returncode == 0:
            return result.stdout
    if options["pkcs11-module"]:
        raise SigningError(f"{certificate} holds no certificate that openssl can read:\n"
                           f"{last_lines(result)}")
    raise SigningError(f"cannot open {certificate} with the password in "
                       f"{password or '(no password file)'}: the password is wrong, or the file "
                       f"is not a PKCS#12 file:\n{last_lines(result)}")


def certificate_dates(options, pem):
    result = run([options["openssl"], "x509", "-noout", "-startdate", "-enddate"], pem)
    fields = dict(line.split("=", 1) for line in result.stdout.decode().splitlines())

    def date(field):
        return datetime.datetime.strptime(fields[field], "%b %d %H:%M:%S %Y %Z").replace(
            tzinfo=datetime.timezone.utc)
    return date("notBefore"), date("notAfter")


def check_dates(options):
    """Stops the release where the certificate file's certificate is not valid now."""
    pem = certificate_pem(options)
    if pem is None:
        return
    now = datetime.datetime.now(datetime.timezone.utc)
    not_before, not_after = certificate_dates(options, pem)
    certificate = options["certificate"]
    if now > not_after:
        raise SigningError(f"the certificate in {certificate} expired on {not_after:%Y-%m-%d %H:%M} "
                           "UTC: Windows trusts no signature made with it now. Renew it, or "
                           "configure without SIGNING_CERTIFICATE for an unsigned release.")
    if now < not_before:
        raise SigningError(f"the certificate in {certificate} is valid only from "
                           f"{not_before:%Y-%m-%d %H:%M} UTC on: sign on or after that time.")


def sign_command(options, program, target):
    command = [options["tool"], "sign", "-h", "sha256"]
    certificate = options["certificate"]
    if options["pkcs11-module"]:
        command += ["-pkcs11module", options["pkcs11-module"], "-key", options["key"]]
        command += ["-pkcs11cert" if certificate.startswith("pkcs11:") else "-certs", certificate]
    else:
        command += ["-pkcs12", certificate]
    if options["password-file"]:
        command += ["-readpass", options["password-file"]]
    if options["timestamp-url"]:
        command += ["-ts", options["timestamp-url"]]
    return command + ["-in", str(program), "-out", str(target)]


def sign(options, program):
    target = pathlib.Path(options["signed-dir"]) / program.name
    target.parent.mkdir(parents=True, exist_ok=True)
    target.unlink(missing_ok=True)
    result = run(sign_command(options, program, target))
    if result.returncode != 0:
        target.unlink(missing_ok=True)
        timestamp = options["timestamp-url"]
        reached = f" (or could not reach the timestamp server {timestamp})" if timestamp else ""
        raise SigningError(f"osslsigncode could not sign {program.name}{reached}:\n"
                           f"{last_lines(result)}")
    return target


def verify(options, signed):
    """Verifies the signature, and its time stamp where there is one, as Windows would;
    returns the signer's subject."""
    command = [options["tool"], "verify", "-in", str(signed)]
    if options["ca-file"]:
        command += ["-CAfile", options["ca-file"], "-TSA-CAfile", options["ca-file"]]
    result = run(command)
    output = result.stdout.decode(errors="replace")
    # osslsigncode passes a signature whose time stamp fails, judging it by today's date alone.
    stamped = (not options["timestamp-url"] or
               "Timestamp Server Signature verification: ok" in output)
    if result.returncode != 0 or "Signature verification: ok" not in output or not stamped:
        signed.unlink(missing_ok=True)
        raise SigningError(f"the signed {signed.name} does not verify (with SIGNING_CA_FILE, "
                           "give the root certificates of your certificate and of the time "
                           f"stamps):\n"
                           f"{last_lines(result)}")
    subjects = [line.split(":", 1)[1].strip() for line in output.splitlines()
                if line.strip().startswith("Subject:")]
    return subjects[0] if subjects else "an unnamed signer"


def sign_programs(options_file, programs, paths):
    """Signs and verifies each of `programs`; returns `paths` with the signed programs in
    their place, and a line for the release notes that says who signed them."""
    options = parse(options_file)
    check_dates(options)
    signed = {program: sign(options, program) for program in programs}
    signers = {verify(options, path) for path in signed.values()}
    timestamp = ("timestamped" if options["timestamp-url"] else
                 "not timestamped, so the signatures stop verifying when the certificate expires")
    signed_by = f"Signed by {', '.join(sorted(signers))}, {timestamp}."
    return [signed.get(path, path) for path in paths], signed_by
