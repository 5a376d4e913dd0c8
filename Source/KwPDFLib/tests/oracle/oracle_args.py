"""The command line of the oracle scripts that read one PDF file:
[--password=P] file.pdf."""


def password_and_path(argv):
    password = ''
    path = None
    for arg in argv:
        if arg.startswith('--password='):
            password = arg[len('--password='):]
        else:
            path = arg
    return password, path
