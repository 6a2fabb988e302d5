// The exported C interface of the speech engine lives here.
