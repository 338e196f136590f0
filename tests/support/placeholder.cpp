// The ngircd fixture and the peer client join this library.
