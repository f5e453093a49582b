#!/usr/bin/env python3
"""release_archive.py [--sign OPTIONS] SOURCE_DIR VERSION COMPILER RUNTIME OUTPUT FILE...:
writes a release archive so that two builds of one commit with the same tools give the same
bytes, wherever and by whomever they are made, and the release notes beside it. OUTPUT ends in
.zip (for Windows) or .tar.gz (for Linux). A failure prints what went wrong, without a
traceback, and leaves no archive: the one a build before wrote is removed first.

With --sign, each program is first signed with Authenticode (SHA-256) by osslsigncode into a
folder of its own, and the archive holds the signed programs. The file OPTIONS (see
signing.py) names the certificate: a PKCS#12 file, or with a PKCS#11 module a certificate file or URI and
the key's URI on a token. A signature carries the time of signing, so only the unsigned
programs are the same bytes on every build; removing the signature gives them back.

The archive holds each FILE, then SHA256SUMS.txt for its programs (every FILE but the .txt
documents) in the form sha256sum -c reads, and BUILD-TOOLS.txt: the versions of the compiler,
its linker (binutils), the C runtime that the programs carry (RUNTIME names one of its static
libraries), and Python and its zlib, which wrote the archive; a build must match them to give
the same bytes. CHANGELOG.txt goes in as plain text, without Markdown's marks. Every entry
carries the same time: SOURCE_DATE_EPOCH if it is set, else the time of the source's last
commit, else the first moment a zip file can record (1980-01-01).

A zip stores each file under its bare name, in the order given, with no owner or permissions.
A tar.gz stores them, sorted by name, in a folder named after the archive; each with owner and
group 0 and no names for them, programs with mode 0755 and documents 0644; its gzip header
holds no time and no file name. Neither holds a build path.

The release notes, release-notes-VERSION.md beside OUTPUT, are for the download page: the
version, the date, and the SHA-256 of each archive and of each program in it, with who signed
the programs. Each archive has a section of its own; a section whose archive is gone or has
changed since is dropped."""
import gzip
import hashlib
import io
import os
import pathlib
import platform
import re
import shutil
import subprocess
import sys
import tarfile
import time
import zipfile
import zlib

import signing

ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC


def release_time(source_dir):
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        commit = subprocess.run(["git", "-C", source_dir, "log", "-1", "--format=%ct"],
                                capture_output=True, text=True, check=True).stdout.strip()
        return int(commit)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return ZIP_EPOCH


def first_line(*command):
    return subprocess.run(command, capture_output=True, text=True,
                          check=True).stdout.splitlines()[0]


def package_of(path):
    """The Debian package that holds the file, with its version, where dpkg knows it."""
    try:
        package = first_line("dpkg-query", "-S", os.path.realpath(path)).split(":")[0]
        version = first_line("dpkg-query", "-W", "-f=${Version}", package)
        return f" (Debian package {package} {version})"
    except (OSError, IndexError, subprocess.CalledProcessError):
        return ""


def compiler_file(compiler, option):
    return subprocess.run([compiler, option], capture_output=True, text=True,
                          check=True).stdout.strip()


def build_tools(compiler, runtime):
    compiler_path = shutil.which(compiler) or compiler
    linker = compiler_file(compiler, "-print-prog-name=ld")
    runtime_path = compiler_file(compiler, f"-print-file-name={runtime}")
    return (f"compiler: {first_line(compiler, '--version')}{package_of(compiler_path)}\n"
            f"binutils: {first_line(linker, '--version')}{package_of(shutil.which(linker) or linker)}\n"
            f"C runtime: {runtime}{package_of(runtime_path)}\n"
            f"python: {platform.python_version()} (zlib {zlib.ZLIB_RUNTIME_VERSION})\n")


def is_program(path):
    return path.suffix != ".txt"


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def checksums(paths):
    return "".join(f"{sha256(path.read_bytes())}  {path.name}\n"
                   for path in paths if is_program(path))


def zip_entry(name, date_time):
    info = zipfile.ZipInfo(name, date_time)
    info.create_system = 0  # MS-DOS: no Unix owner or permission bits
    info.external_attr = 0x20  # the archive attribute, as Windows sets it on a new file
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def write_zip(output, when, members):
    date_time = time.gmtime(when)[:6]
    with zipfile.ZipFile(output, "w", compresslevel=9) as archive:
        for name, data in members:
            archive.writestr(zip_entry(name, date_time), data)


def tar_entry(name, when, mode, size=0, kind=tarfile.REGTYPE):
    info = tarfile.TarInfo(name)
    info.type, info.mode, info.size, info.mtime = kind, mode, size, when
    info.uid = info.gid = 0
    info.uname = info.gname = ""
    return info


def write_tar_gz(output, archive_name, when, members):
    folder = archive_name.removesuffix(".tar.gz")
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        archive.addfile(tar_entry(folder, when, 0o755, kind=tarfile.DIRTYPE))
        for name, content in sorted(members):
            mode = 0o644 if name.endswith(".txt") else 0o755
            archive.addfile(tar_entry(f"{folder}/{name}", when, mode, len(content)),
                            io.BytesIO(content))
    with open(output, "wb") as file:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=file,
                           mtime=0) as compressed:
            compressed.write(data.getvalue())


def plain_text(markdown):
    """The change log as a plain text file shows it: headings underlined, no bold or code marks."""
    lines = []
    for line in markdown.splitlines():
        heading = re.match(r"(#+) (.*)", line)
        text = re.sub(r"\*\*(.+?)\*\*|`(.+?)`", lambda m: m.group(1) or m.group(2),
                      heading.group(2) if heading else line)
        lines.append(text)
        if heading:
            lines.append(("=" if len(heading.group(1)) == 1 else "-") * len(text))
    newline = "\r\n" if "\r\n" in markdown else "\n"
    return newline.join(lines) + newline


def notes_section(output, members, signed_by):
    """The archive's part of the release notes, headed by its name."""
    rows = "".join(f"| {name} | `{sha256(data)}` |\n" for name, data in members
                   if name != "SHA256SUMS.txt" and is_program(pathlib.Path(name)))
    return (f"## {output.name}\n\nSHA-256 `{sha256(output.read_bytes())}`\n\n"
            f"| program in it | SHA-256 |\n|---|---|\n{rows}\n{signed_by}\n")


def write_notes(output, version, when, section=None):
    """Puts the archive's section, or none, into the notes, beside the sections of the other
    archives that are still there as they were described."""
    notes = output.parent / f"release-notes-{version}.md"
    sections = {output.name: section} if section else {}
    if notes.exists():
        for old in notes.read_text().split("\n## ")[1:]:
            name = old.split("\n", 1)[0]
            archive = output.parent / name
            listed = re.search(r"SHA-256 `([0-9a-f]{64})`", old)
            if (name != output.name and archive.exists() and listed and
                    listed.group(1) == sha256(archive.read_bytes())):
                sections[name] = "## " + old.rstrip("\n") + "\n"
    day = time.strftime("%Y-%m-%d", time.gmtime(when))
    notes.write_text(f"# Velmora and swapcfg {version}, {day}\n\n"
                     "Check what you downloaded against the SHA-256 values on this page. "
                     "SHA256SUMS.txt inside an archive travels with it, so it only shows that the "
                     "archive unpacked whole.\n\n" +
                     "\n".join(sections[name] for name in sorted(sections)))


def write_release(arguments, signing_options=None):
    source_dir, version, compiler, runtime, output, *files = arguments
    output = pathlib.Path(output)
    when = max(release_time(source_dir), ZIP_EPOCH)
    # A failed build leaves no archive, nor notes, of an earlier one.
    output.unlink(missing_ok=True)
    output.parent.mkdir(parents=True, exist_ok=True)
    write_notes(output, version, when)
    paths = [pathlib.Path(f) for f in files]
    signed_by = "Not signed."
    if signing_options:
        paths, signed_by = signing.sign_programs(signing_options,
                                                 [p for p in paths if is_program(p)], paths)
    members = [(path.name, path.read_bytes()) for path in paths]
    members = [(name, plain_text(data.decode()).encode() if name == "CHANGELOG.txt" else data)
               for name, data in members]
    members.append(("SHA256SUMS.txt", checksums(paths).encode()))
    members.append(("BUILD-TOOLS.txt", build_tools(compiler, runtime).encode()))
    partial = output.with_name(output.name + ".part")
    if output.name.endswith(".tar.gz"):
        write_tar_gz(partial, output.name, when, members)
    else:
        write_zip(partial, when, members)
    partial.replace(output)
    write_notes(output, version, when, notes_section(output, members, signed_by))
    print(f"{output}: {', '.join(name for name, _ in members)}")


def main(*arguments):
    signing_options = None
    if arguments and arguments[0] == "--sign":
        signing_options, arguments = pathlib.Path(arguments[1]), arguments[2:]
    try:
        write_release(arguments, signing_options)
    except (signing.SigningError, OSError, subprocess.CalledProcessError) as error:
        print(f"release: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
