// Keeps a library that may have no sources of its own yet a valid target.
